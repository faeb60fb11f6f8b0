#pragma once

namespace kolven::cli {

// Exit statuses of kolvenctl.
enum ExitStatus : int {
    kDone = 0,
    kCommFault = 1,    // a communication fault, a refusal by the board, a question answered No
    kUsageError = 2,   // bad command line, or a file that cannot be read or written
    kValueRefused = 3, // a value refused by the link's own checks
    kBrokerRefused = 4 // publish: the broker refused the login or the certificate
};

} // namespace kolven::cli
