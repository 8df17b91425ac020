#pragma once
// Fast exchanges with the simulated instrument, for tests that check what is exchanged and
// shown but not when: the worker's pauses shrink to a tenth of their length, and the
// instrument has every reply ready at once and takes a settings block without waiting, so
// the program never asks for anything the instrument would not yet have. Tests about the
// pauses, the instrument's reply times or anything else measured in time keep the real pace.
#include "app/SharedState.h"
#include "device/Exchange.h"

#include <QString>

#include <chrono>
#include <string>
#include <thread>

/// The worker's pauses at a tenth of their length: short, yet still pauses, so that a worker
/// looking for an instrument that is not there does not spin.
class ShortPauses final : public ExchangeClock {
public:
    void pause(int ms) override { std::this_thread::sleep_for(std::chrono::microseconds(100) * ms); }
};

/// The short pauses. One for the whole process: it holds nothing, and so outlives any worker
/// that a failed test leaves running.
inline ExchangeClock& ShortPausesClock()
{
    static ShortPauses clock;
    return clock;
}

/// Every exchange started on `shared` from now on pauses briefly. Set before the exchange
/// starts; SharedState::reset() keeps it.
inline void UseFastExchanges(SharedState& shared) { shared.exchangeClock = &ShortPausesClock(); }

/// Scenario statements for an instrument with no reply times: every reply is ready as its
/// command arrives, and a settings block is taken piece after piece at once. Nor does it drop
/// a write that pauses between pieces: on a loaded machine under a sanitizer the window
/// thread may answer a hand-off late, and these tests are not about that limit.
inline constexpr char kNoReplyTimes[] = "prepare all 0\nsettings_timing prepare=0 piece=0 idle=600000\n";

/// `scenario` for fast exchanges. The statements go first, so that timing statements of the
/// scenario's own still hold.
/// (Built by appending: GCC 12 at -O3 warns falsely about `"text" + std::string`.)
inline std::string FastScenario(const std::string& scenario)
{
    std::string text = kNoReplyTimes;
    text += scenario;
    return text;
}
inline std::string FastScenario(const char* scenario) { return FastScenario(std::string(scenario)); }
inline QString FastScenario(const QString& scenario) { return QLatin1String(kNoReplyTimes) + scenario; }
