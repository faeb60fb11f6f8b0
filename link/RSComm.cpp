#include "RSComm.h"

RSComm::RSComm(kolven::Prompter& prompter, kolven::Clock& clock) : m_prompter(prompter), m_clock(clock) {}
