/*
 * Simulates the can line behind the board in fixed 10 ms steps. Elapsed time enters through
 * advanceMicroseconds(), and a running step() draws events, moves the shaft and cans, then
 * publishes the result to the registers. Host writes come in between through onHostWrite() and act
 * at once, while host reads go through readByte(), which can bring the position up to the moment
 * of reading. Counts and faults live in the board memory itself; pulses are kept as end times on
 * the model's own millisecond count, which publish() compares with the present.
 */
#include "MachineModel.h"

#include "FactoryProgram.h"
#include "Registers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kolven::board {

namespace {
constexpr int kStepMs = 10;
constexpr std::int64_t kStepUs = kStepMs * 1000;
constexpr std::uint32_t kDwordLimit = 655360000u; // decimal-split double words wrap here

// Factory set-up (address, value, word?).
struct SetupValue {
    std::uint16_t address;
    std::uint16_t value;
    bool word;
};
constexpr SetupValue kFactorySetup[] = {
    {reg::CanfeedLowSpeed, 600, true},  {reg::CanfeedHighSpeed, 1000, true}, {reg::RollCalibration, 380, true},
    {reg::PinsToBlowoffPort, 32, true}, {reg::CansPerMisload, 1, false},     {reg::CansAtInfeedOpen, 12, false},
    {reg::RestartCansAppl1, 0, false},  {reg::RestartCansAppl2, 0, false},   {reg::QcPortOffset, 1, false},
    {reg::BadCanOnMs, 15, false},       {reg::BadCanOffMs, 28, false},       {reg::QcOnMs, 15, false},
    {reg::QcOffMs, 28, false},          {reg::BadCanOnPosition, 180, true},  {reg::QcOnPosition, 185, true},
    {reg::CanGatePosition, 0, true},    {reg::TripOffset, 0, false},
};

constexpr char kFactoryIdent[] = "BLOWOFF";
constexpr std::uint8_t kFactoryChecksum = 0x5E;
constexpr std::uint8_t kFactoryRevision = 3;
constexpr std::uint8_t kFirmware = 23;
constexpr std::uint32_t kFactoryLifetime = 48213; // thousands of cans made before delivery

constexpr std::uint8_t bcd(int n)
{
    // 25 becomes 0x25; hundreds are dropped, so 123 becomes 0x23.
    return static_cast<std::uint8_t>(((n / 10) % 10) << 4 | (n % 10));
}

bool touches(std::uint16_t address, std::uint16_t first, std::uint16_t length)
{
    // Host writes are reported a byte at a time, so a setting of two bytes has to react to either
    // address. The sum is computed as int and cannot wrap at 0xFFFF.
    return address >= first && address < first + length;
}
} // namespace

MachineModel::MachineModel(BoardProtocol& protocol, MachineSettings settings)
    : m_protocol(protocol), m_memory(protocol.memory()), m_limitSwitch(protocol.limitSwitch()), m_settings(settings),
      m_clock(m_memory), m_random(settings.seed), m_target(settings.setSpeedCpm)
{
    // Spindle numbers are taken modulo this count, so it must not be 0 here or in the events built
    // next.
    if (m_settings.spindles < 1)
        m_settings.spindles = 1;
    if (m_settings.events) {
        m_events.emplace(m_settings.seed, m_settings.eventRates, m_settings.spindles);
        // The events own the key switches and the jam alarm; a saved state starts them afresh.
        m_memory.setFlag(reg::ZeroAllowedFlag, m_events->setupKeyOn());
        m_memory.setFlag(reg::PasscodeInputFlag, m_events->passcodeKeyOn());
        m_memory.setBit(reg::AlarmWord, 0, m_events->jammed());
    }
    // Memory that came from a saved state carries the resolver set-up.
    if (auto scale = m_memory.word(reg::ResolverScale))
        m_limitSwitch.setScaleFactor(scale);
    m_limitSwitch.setOffset(m_memory.word(reg::ResolverOffset));
    // A flag already set in the saved state counts as served. Otherwise the next write to its byte
    // would look like a new end of shift and clear the current counts.
    m_endOfShiftSeen = m_memory.flag(reg::EndOfShiftFlag);

    using Kind = LimitSwitch::Channel::Kind;
    auto setpoint = [](std::uint16_t on, std::uint16_t off) {
        return LimitSwitch::Channel{Kind::Setpoint, on, off, 0, 0};
    };
    // The user program's own timing, for the channels the host has not programmed.
    m_limitSwitch.seedChannel(0, setpoint(20, 60));   // 'A' trip cam
    m_limitSwitch.seedChannel(1, setpoint(100, 140)); // 'B' trip cam
    m_limitSwitch.seedChannel(2, setpoint(200, 240)); // 'C' trip cam
    m_limitSwitch.seedChannel(3, setpoint(300, 330)); // cam reset
    m_limitSwitch.seedChannel(7, setpoint(0, 180));   // one pulse per can
    // Channels 4 to 6 are computed from the scale factor, so this has to follow its restoring
    // above.
    updateTimingChannels();

    m_memory.setHostWriteObserver([this](std::uint16_t address, std::uint8_t value) { onHostWrite(address, value); });
    m_protocol.setProgram(this);
    publish();
}

// The protocol and the memory's observer both refer to this object, so they are detached before it
// goes; a host access afterwards would otherwise reach a destroyed model.
MachineModel::~MachineModel()
{
    m_protocol.setProgram(nullptr);
    m_memory.setHostWriteObserver(nullptr);
}

void MachineModel::loadFactoryValues()
{
    for (const auto& s : kFactorySetup) {
        if (s.word)
            m_memory.setWord(s.address, s.value);
        else
            m_memory.setByte(s.address, static_cast<std::uint8_t>(s.value));
    }
    m_memory.setWord(reg::Passcode, m_settings.passcode);
    m_memory.setDword(reg::LifetimeThousands, kFactoryLifetime);
    m_memory.setFlag(reg::ZeroAllowedFlag, true);
    m_memory.setByte(reg::QcTarget, 1);
    m_memory.setByte(reg::Firmware, kFirmware);
    m_memory.setByte(reg::NetworkAddress1, 1);
    m_memory.setByte(reg::NetworkAddress2, 2);
    // The name has seven letters, so the eighth byte of the field is set to 0.
    for (std::uint16_t i = 0; i < 8; ++i)
        m_memory.setByte(static_cast<std::uint16_t>(reg::ProgramIdent + i),
                         static_cast<std::uint8_t>(i < std::strlen(kFactoryIdent) ? kFactoryIdent[i] : 0));
    m_memory.setByte(reg::ProgramChecksum, kFactoryChecksum);
    m_memory.setByte(reg::ProgramRevision, kFactoryRevision);
    // Uses the same checksum as the register written above, so the image and the ident block
    // agree.
    loadFactoryProgram(m_memory, kFactoryChecksum);
    // The limit-switch function must be set before publish(), which copies its scale and offset
    // over the registers.
    m_limitSwitch.setScaleFactor(360);
    m_limitSwitch.setOffset(0);
    updateTimingChannels();
    if (m_settings.realTimeClock)
        m_clock.publish();
    publish();
}

void MachineModel::advanceMicroseconds(std::int64_t us)
{
    if (us <= 0)
        return;
    // Time short of a full step is kept for the next call: 25000 us run two steps and leave 5000.
    // sample() reads this remainder too.
    m_pendingUs += us;
    while (m_pendingUs >= kStepUs) {
        m_pendingUs -= kStepUs;
        step();
    }
}

bool MachineModel::faulted() const
{
    return m_memory.byte(reg::FaultCode) != 0;
}

// Answers from the latch while it still has the byte, so the bytes of a longer value belong
// together. For a new value the order matters: sample() first refreshes the registers, then hold()
// takes them. Size 0 means the byte needs neither.
std::uint8_t MachineModel::readByte(std::uint16_t address)
{
    if (auto held = m_latch.take(address, m_timeMs))
        return *held;
    int size = ValueLatch::sizeAt(address);
    if (size == 0)
        return m_memory.byte(address);
    sample();
    m_latch.hold(m_memory, address, size, m_timeMs);
    return m_memory.byte(address);
}

void MachineModel::setProgramMode(bool on)
{
    if (on == m_programMode)
        return;
    m_programMode = on;
    // Values held before the change must not be answered after it. Entering the mode halts at once
    // instead of at the next step; leaving it lets step() start the machine again from standstill.
    m_latch.clear();
    if (on)
        halt();
}

// Refreshes the position for a read that falls between two steps. m_revolution itself is not
// changed, because move() will cover the same time later and would count it twice.
void MachineModel::sample()
{
    if (!running() || m_paused || m_halted)
        return;
    // Where the shaft stands now, between two steps.
    double turns = m_revolution + m_speed * static_cast<double>(m_pendingUs) / 60'000'000.0;
    m_limitSwitch.setRevolution(turns - std::floor(turns));
    publishResolver();
    // The can gate depends on the position, so it is renewed with it. Output 13 of the word is bit
    // 5 of its second byte.
    m_memory.setBit(reg::SlotOutputs + 1, 13 - 8, m_canfeed && m_limitSwitch.output(6)); // can gate solenoid
}

// Stops the machine and drops all running pulses, but keeps the counters and the shaft position.
// The pulse times are cleared before publish() so that the inputs it writes show none of them.
void MachineModel::halt()
{
    m_speed = 0;
    m_canfeed = false;
    m_lastCanGood = false;
    for (auto* until : {&m_badCanSolenoidUntil, &m_qcSolenoidUntil, &m_tripCamUntil, &m_manualInputUntil,
                        &m_endOfShiftInputUntil, &m_blowoffClockUntil, &m_testModeUntil, &m_alarmResetUntil})
        *until = 0;
    m_limitSwitch.setRpm(0);
    publish();
    // Every output off: the slot outputs and solenoids, the timing channels, the analog outputs.
    m_memory.setWord(reg::SlotOutputs, 0);
    m_memory.setWord(reg::SlotSolenoids, 0);
    m_memory.setWord(reg::TimingChannels, 0);
    m_memory.setByte(reg::AnalogOut1, 0);
    m_memory.setByte(reg::AnalogOut2, 0);
    // Tells step() that the halt is done and keeps sample() from switching timing channels on
    // again.
    m_halted = true;
}

std::uint64_t MachineModel::qcBlowoffs(int target) const
{
    // Looks the target up without adding an entry; one that never fired gives 0.
    auto it = m_qcByTarget.find(target);
    return it == m_qcByTarget.end() ? 0 : it->second;
}

// Runs when the memory already has the new byte, so the handlers read whole words and flags from
// it. Settings are taken over in any state, but commands below the running() check are served only
// while the program runs.
void MachineModel::onHostWrite(std::uint16_t address, std::uint8_t value)
{
    // Drops held values so that the next read shows what has just been written.
    m_latch.clear();
    // The clock and the limit-switch function take their settings also while the program stands.
    if (m_settings.realTimeClock && RealTimeClock::isClockRegister(address))
        m_clock.adoptRegisters();
    // A zero scale is passed over here, since setScaleFactor() would turn it into 1 and every
    // position into 0.
    if (touches(address, reg::ResolverScale, 2) && m_memory.word(reg::ResolverScale) != 0)
        m_limitSwitch.setScaleFactor(m_memory.word(reg::ResolverScale));
    if (touches(address, reg::ResolverOffset, 2))
        m_limitSwitch.setOffset(m_memory.word(reg::ResolverOffset));
    if (address == reg::FaultCode && value == 0)
        m_memory.setByte(reg::CoCpuSlot, 0); // the fault is cleared; the program starts again at the next step
    if (!running())
        return;

    if (address == reg::flagByte(reg::QcFireFlag) || address == reg::flagByte(reg::QcArmFlag))
        serveQcBlowoff();
    if (address == reg::flagByte(reg::BadCanTestFlag) && m_memory.flag(reg::BadCanTestFlag)) {
        // The request flag is taken back before the work, which tells the host it was served and
        // lets the same flag ask again. The zero request below is taken back even when the set-up
        // key does not allow it.
        m_memory.setFlag(reg::BadCanTestFlag, false);
        badCanTest();
    }
    if (address == reg::flagByte(reg::ZeroResolverFlag) && m_memory.flag(reg::ZeroResolverFlag)) {
        m_memory.setFlag(reg::ZeroResolverFlag, false);
        if (m_memory.flag(reg::ZeroAllowedFlag))
            zeroResolver();
    }
    if (address == reg::flagByte(reg::EndOfShiftFlag)) {
        bool on = m_memory.flag(reg::EndOfShiftFlag);
        // Only the change from off to on ends the shift. Writing other flags in the same byte
        // while this one stays on must not move the counts a second time.
        if (on && !m_endOfShiftSeen)
            endOfShift();
        m_endOfShiftSeen = on;
    }
    if (address == reg::ResetTrips && m_memory.bit(reg::ResetTrips, 0))
        resetTrips();
    if (touches(address, reg::BadCanOnPosition, 6))
        updateTimingChannels();
}

// A blow-off needs both flags. Arming alone waits; firing uses up both flags whether or not it was
// armed, so each blow-off has to be armed anew.
void MachineModel::serveQcBlowoff()
{
    if (!m_memory.flag(reg::QcFireFlag))
        return; // armed, waiting for the fire flag
    bool armed = m_memory.flag(reg::QcArmFlag);
    m_memory.setFlag(reg::QcFireFlag, false);
    m_memory.setFlag(reg::QcArmFlag, false);
    if (!armed)
        return;
    fireQcBlowoff(m_memory.byte(reg::QcTarget));
}

void MachineModel::fireQcBlowoff(int target)
{
    // With 24 spindles, targets 1 to 26 are accepted; others change no count and start no pulse.
    if (target < 1 || target > m_settings.spindles + 2)
        return; // no such spindle, blanket or mandrel position
    ++m_qcByTarget[target];
    addCount(reg::CurrentShift + reg::QcBlowoffs, 1);
    addCount(reg::CurrentShift + reg::Blowoffs, 1);
    // With the factory times this is 15 + 28 = 43 ms from now.
    m_qcSolenoidUntil = m_timeMs + m_memory.byte(reg::QcOnMs) + m_memory.byte(reg::QcOffMs);
    m_blowoffClockUntil = m_timeMs + 20;
    m_lastBlowoffKind = 4;
}

// Goes through trip(), so a test raises the trip, misload and blow-off counts just as a real
// misload does.
void MachineModel::badCanTest()
{
    trip(m_spindleAtSensor);
}

void MachineModel::zeroResolver()
{
    // With the offset equal to the raw count, position() becomes 0 where the shaft now stands.
    m_limitSwitch.setOffset(m_limitSwitch.rawPosition());
    publishResolver();
}

// Moves the current block over the last one and clears it as it goes, so the shift before last is
// lost. Both the host's flag and the shift timer end up here.
void MachineModel::endOfShift()
{
    for (std::uint16_t i = 0; i < reg::ShiftBlockSize; ++i) {
        m_memory.setByte(static_cast<std::uint16_t>(reg::LastShift + i),
                         m_memory.byte(static_cast<std::uint16_t>(reg::CurrentShift + i)));
        m_memory.setByte(static_cast<std::uint16_t>(reg::CurrentShift + i), 0);
    }
    m_endOfShiftInputUntil = m_timeMs + 500;
}

void MachineModel::resetTrips()
{
    // Clears all 36 words, however many spindles are set.
    for (std::uint16_t s = 0; s < 36; ++s)
        m_memory.setWord(static_cast<std::uint16_t>(reg::Trips + 2 * s), 0);
    m_memory.setByte(reg::TrippedSpindle, 0);
}

void MachineModel::trip(int spindle)
{
    int n = m_settings.spindles;
    // With 24 spindles, spindle 22 and trip offset 5 are reported as 27 % 24 = 3. That raises the
    // fourth trip word, shows spindle 4 in the register, which counts from 1, and picks trip cam
    // 0.
    int reported = (spindle + m_memory.byte(reg::TripOffset)) % n;
    if (!m_memory.bit(reg::ResetTrips, 0)) {
        auto w = static_cast<std::uint16_t>(reg::Trips + 2 * reported);
        m_memory.setWord(w, static_cast<std::uint16_t>(m_memory.word(w) + 1));
        m_memory.setByte(reg::TrippedSpindle, static_cast<std::uint8_t>(reported + 1));
    }
    // The shift's own trip counts go on even while the reset bit holds the others at 0.
    auto c = static_cast<std::uint16_t>(reg::CurrentShift + reg::ShiftTrips + 2 * reported);
    m_memory.setWord(c, static_cast<std::uint16_t>(m_memory.word(c) + 1));
    std::uint32_t cans = m_memory.byte(reg::CansPerMisload);
    addCount(reg::CurrentShift + reg::Misloads, cans);
    addCount(reg::CurrentShift + reg::Blowoffs, cans);
    m_badCanSolenoidUntil = m_timeMs + m_memory.byte(reg::BadCanOnMs) + m_memory.byte(reg::BadCanOffMs);
    m_tripCam = reported % 3;
    m_tripCamUntil = m_timeMs + 60;
    m_blowoffClockUntil = m_timeMs + 20;
    m_lastBlowoffKind = 1;
}

void MachineModel::addCount(std::uint16_t address, std::uint32_t n)
{
    // The sum is made in 64 bits so it cannot overflow before the remainder is taken: 655359999
    // plus 2 gives 1.
    m_memory.setDword(
        address, static_cast<std::uint32_t>((m_memory.dword(address) + static_cast<std::uint64_t>(n)) % kDwordLimit));
}

void MachineModel::updateTimingChannels()
{
    using Kind = LimitSwitch::Channel::Kind;
    auto window = [this](std::uint16_t address, std::uint16_t width) {
        auto scale = m_limitSwitch.scaleFactor();
        // Both ends are brought into the scale. On 350 with width 20 at scale 360 ends at 10, a
        // window through 0 that output() understands.
        auto on = static_cast<std::uint16_t>(m_memory.word(address) % scale);
        return LimitSwitch::Channel{Kind::Setpoint, on, static_cast<std::uint16_t>((on + width) % scale), 0, 0};
    };
    m_limitSwitch.seedChannel(4, window(reg::BadCanOnPosition, 20));
    m_limitSwitch.seedChannel(5, window(reg::QcOnPosition, 20));
    m_limitSwitch.seedChannel(6, window(reg::CanGatePosition, 90));
}

// The model's time and the clock move on in every step, also while halted or paused, but shifts,
// events and cans advance only while running.
void MachineModel::step()
{
    m_timeMs += kStepMs;
    if (m_settings.realTimeClock)
        m_clock.publish();
    if (!running()) {
        // Halts once on finding the program stopped; repeating it in each later step would add
        // nothing.
        if (!m_halted)
            halt();
        return;
    }
    m_halted = false;
    if (m_memory.bit(reg::ResetTrips, 0))
        resetTrips(); // held: the counters stay at 0
    if (m_paused) {
        publishResolver(); // an offset written while standing still shows at once
        return;
    }
    runEvents(kStepMs);
    if (!running())
        return; // a fault has just stopped the program
    move(kStepMs);
    publish();
}

void MachineModel::runEvents(int dt)
{
    // Counts running time only; 0 minutes switches the automatic shift change off.
    if (m_settings.shiftMinutes > 0) {
        m_shiftMs += static_cast<std::uint64_t>(dt);
        if (m_shiftMs >= static_cast<std::uint64_t>(m_settings.shiftMinutes) * 60000u) {
            m_shiftMs = 0;
            endOfShift();
        }
    }
    if (!m_events)
        return;
    auto h = m_events->step(dt);
    // This bit only shows the jam; move() asks the events themselves when it closes the infeed.
    if (h.jamStarted)
        m_memory.setBit(reg::AlarmWord, 0, true);
    if (h.jamCleared) {
        m_memory.setBit(reg::AlarmWord, 0, false);
        m_alarmResetUntil = m_timeMs + 500;
    }
    if (h.qcSample) {
        m_testModeUntil = m_timeMs + 1000;
        fireQcBlowoff(h.qcSample);
    }
    if (h.setupKeyTurned)
        m_memory.setFlag(reg::ZeroAllowedFlag, m_events->setupKeyOn());
    if (h.passcodeKeyTurned)
        m_memory.setFlag(reg::PasscodeInputFlag, m_events->passcodeKeyOn());
    if (h.commError) {
        m_memory.setByte(reg::CommError, h.commError);
        m_memory.setByte(reg::LastCommError, h.commError);
    }
    if (h.processorFault && !faulted()) {
        m_memory.setByte(reg::FaultCode, h.processorFault);
        // The last-fault register keeps the code after the host has cleared the fault.
        m_memory.setByte(reg::LastFaultCode, h.processorFault);
        m_memory.setByte(reg::CoCpuSlot, h.coCpuSlot);
        halt();
    }
}

void MachineModel::move(int dt)
{
    // At 100 cans a minute per second a 10 ms step changes the speed by 1; min and max stop it at
    // the target without overshoot.
    double ramp = m_settings.rampCpmPerSecond * dt / 1000.0;
    double target = m_target * (m_events ? m_events->speedFactor() : 1.0);
    if (m_speed < target)
        m_speed = std::min(target, m_speed + ramp);
    else
        m_speed = std::max(target, m_speed - ramp);

    bool jammed = m_events && m_events->jammed();
    // The first test matters when the low speed is set to 0, as a standing machine would then open
    // its infeed.
    bool canfeed = m_speed > 0 && m_speed >= m_memory.word(reg::CanfeedLowSpeed) && !jammed;
    // Counts once per opening, which is why m_canfeed is updated only after this. The factory
    // values give 12 + 0 + 0 cans, and each jam or stop brings them again.
    if (canfeed && !m_canfeed) {
        // Infeed opens: the first cans and those of both applicators after a restart go off.
        std::uint32_t cans = m_memory.byte(reg::CansAtInfeedOpen) + m_memory.byte(reg::RestartCansAppl1) +
                             m_memory.byte(reg::RestartCansAppl2);
        addCount(reg::CurrentShift + reg::RestartBlowoffs, cans);
        addCount(reg::CurrentShift + reg::Blowoffs, cans);
        m_lastBlowoffKind = 2;
    }
    m_canfeed = canfeed;

    // One turn is one can: 1200 a minute move 0.2 of a turn in 10 ms.
    double cans = m_speed * dt / 60000.0;
    m_revolution += cans;
    m_revolution -= std::floor(m_revolution);
    m_canPhase += cans;
    // Above 6000 cans a minute more than one can passes in a step, so each is handled in turn. The
    // spindles advance even with the infeed closed; only then no can is fed.
    while (m_canPhase >= 1.0) {
        m_canPhase -= 1.0;
        m_spindleAtSensor = (m_spindleAtSensor + 1) % m_settings.spindles;
        if (m_canfeed)
            feedCan();
    }
    m_limitSwitch.setRevolution(m_revolution);
    m_limitSwitch.setRpm(static_cast<std::uint16_t>(std::lround(m_speed)));
}

// A can is either a misload or good. The manual blow-off is drawn separately, so it can hit either
// sort, and its kind then replaces the one trip() set.
void MachineModel::feedCan()
{
    if (m_random.chance(m_settings.misloadsPerCan)) {
        m_lastCanGood = false;
        trip(m_spindleAtSensor);
    } else {
        m_lastCanGood = true;
        addCount(reg::CurrentShift + reg::GoodCans, 1);
        // The register counts whole thousands; the cans in between are kept in this object only.
        if (++m_lifetimeCans >= 1000) {
            m_lifetimeCans = 0;
            addCount(reg::LifetimeThousands, 1);
        }
    }
    if (m_random.chance(m_settings.manualBlowoffsPerCan)) {
        addCount(reg::CurrentShift + reg::ManualBlowoffs, 1);
        addCount(reg::CurrentShift + reg::Blowoffs, 1);
        m_manualInputUntil = m_timeMs + 300;
        m_lastBlowoffKind = 3;
    }
}

// Copies scale and offset back as well, so a change made by a limit-switch command also shows in
// the registers.
void MachineModel::publishResolver()
{
    m_memory.setWord(reg::ResolverPosition, m_limitSwitch.position());
    m_memory.setWord(reg::ResolverScale, m_limitSwitch.scaleFactor());
    m_memory.setWord(reg::ResolverOffset, m_limitSwitch.offset());
    m_memory.setWord(reg::TimingChannels, m_limitSwitch.outputs());
}

// Derives the speed, analog, input and output registers from the present state. It changes no
// counter or pulse time, but draws two random numbers while the machine moves.
void MachineModel::publish()
{
    auto& m = m_memory;
    m.setByte(reg::SpindleCount, static_cast<std::uint8_t>(m_settings.spindles));
    m.setWord(reg::MachineSpeed, static_cast<std::uint16_t>(std::lround(m_speed)));

    // The applicator drives follow the machine; the board measures their speed
    // outputs (0..10 V on 12 bits) and scales them with the roll calibration.
    double share = std::clamp(m_speed / m_settings.maxSpeedCpm, 0.0, 1.0);
    double jitter1 = m_speed > 0 ? (m_random.uniform() - 0.5) * 0.004 : 0.0;
    double jitter2 = m_speed > 0 ? (m_random.uniform() - 0.5) * 0.004 : 0.0;
    auto ain1 = static_cast<std::uint16_t>(std::lround(std::clamp(share * (1.0 + jitter1), 0.0, 1.0) * 4095));
    auto ain2 = static_cast<std::uint16_t>(std::lround(std::clamp(share * (0.985 + jitter2), 0.0, 1.0) * 4095));
    m.setWord(reg::AnalogIn1, ain1);
    m.setWord(reg::AnalogIn2, ain2);
    auto calibration = m.word(reg::RollCalibration);
    m.setWord(reg::RollSpeed1,
              static_cast<std::uint16_t>(std::lround(ain1 * static_cast<double>(calibration) / 4095.0)));
    m.setWord(reg::RollSpeed2,
              static_cast<std::uint16_t>(std::lround(ain2 * static_cast<double>(calibration) / 4095.0)));
    m.setByte(reg::AnalogOut1, static_cast<std::uint8_t>(std::lround(share * 255)));
    m.setByte(reg::AnalogOut2, static_cast<std::uint8_t>(std::lround(share * 0.985 * 255)));

    m.setWord(reg::ResolverRpm, m_limitSwitch.rpm());
    // Milliseconds per turn: 600 cans a minute give 100. Below 1 a minute it is 0, which also
    // avoids dividing by zero.
    m.setWord(reg::ResolverPeriod,
              m_speed >= 1.0 ? static_cast<std::uint16_t>(std::min(65535L, std::lround(60000.0 / m_speed))) : 0);
    publishResolver();

    bool moving = m_speed > 0;
    bool atMark = moving && m_spindleAtSensor == 0;
    int target = m.byte(reg::QcTarget);
    std::uint16_t in = 0;
    // Only ever switches bits on, so each word starts from 0.
    auto set = [](std::uint16_t& w, int bit, bool on) {
        if (on)
            w = static_cast<std::uint16_t>(w | (1u << bit));
    };
    set(in, 0, atMark);                     // mandrel no.1 mark
    set(in, 1, m_canfeed && m_lastCanGood); // can on mandrel
    set(in, 2, pulsing(m_testModeUntil));   // the line takes a Q.C. sample
    set(in, 3, pulsing(m_endOfShiftInputUntil) || m.flag(reg::EndOfShiftFlag));
    set(in, 4, m_canfeed);                   // canfeed enable
    set(in, 5, moving);                      // main drive on
    set(in, 6, pulsing(m_alarmResetUntil));  // the line's alarm reset after a jam
    set(in, 7, pulsing(m_manualInputUntil)); // manual blow-off button
    // Target 25 is 0x25: the 5 goes to bits 8 to 11 and the 2 to bits 12 and 13, which have room
    // for tens up to 3.
    std::uint8_t select = bcd(target);       // select-a-can switches 1, 2, 4, 8, 10, 20
    in = static_cast<std::uint16_t>(in | ((select & 0x0F) << 8) | (((select >> 4) & 0x03) << 12));
    set(in, 14, pulsing(m_badCanSolenoidUntil)); // can check blow-off
    set(in, 15, m.flag(reg::ZeroAllowedFlag));   // set-up enable
    m.setWord(reg::SlotInputs, in);

    std::uint16_t out = 0;
    set(out, 0, (m_timeMs / 500) % 2 == 1); // clock to the line controller
    set(out, 1, pulsing(m_blowoffClockUntil));
    // Shows the latest kind until another replaces it: 1 trip, 2 infeed opening, 3 manual, 4 Q.C.
    out = static_cast<std::uint16_t>(out | ((m_lastBlowoffKind & 0x07) << 2));
    out = static_cast<std::uint16_t>(out | ((m.word(reg::AlarmWord) & 0x03) << 5));
    set(out, 7, m_speed >= m.word(reg::CanfeedHighSpeed) && moving); // canfeed enable speed
    set(out, 8, atMark);
    set(out, 13, m_canfeed && m_limitSwitch.output(6)); // can gate
    set(out, 14, pulsing(m_badCanSolenoidUntil));
    set(out, 15, pulsing(m_qcSolenoidUntil));
    m.setWord(reg::SlotOutputs, out);

    std::uint16_t cams = 0;
    // Cam 1 drives bit 2 until its time ends, then bit 3 for 60 ms more. The test for 0 keeps the
    // off solenoid quiet in the first 60 ms, before any trip.
    if (pulsing(m_tripCamUntil))
        set(cams, 2 * m_tripCam, true); // trip cam on solenoid
    else if (m_tripCamUntil != 0 && m_timeMs < m_tripCamUntil + 60)
        set(cams, 2 * m_tripCam + 1, true); // then its off solenoid
    m.setWord(reg::SlotSolenoids, cams);

    m.setFlag(reg::CanSensorFlag, m_canfeed && m_lastCanGood);
}

} // namespace kolven::board
