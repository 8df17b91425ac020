#pragma once
// The link of the exchanges a test starts through the starters, forwarded to a scripted
// instrument the test keeps (each exchange owns its link and destroys it at its end).
#include "exchange_machine/FakeInstrument.h"
#include "starters/ExchangeStarters.h"

#include <memory>

class ForwardingLink final : public Link {
public:
    explicit ForwardingLink(fake::FakeInstrument* target) : target_(target) {}
    int load() override { return target_->load(); }
    int open() override { return target_->open(); }
    bool write(const uint8_t* b, int n) override { return target_->write(b, n); }
    int read(uint8_t* b, int n) override { return target_->read(b, n); }
    void close() override { target_->close(); }

private:
    fake::FakeInstrument* target_;
};

/// Every exchange started from now on talks to `instrument`, until SetLinkFactory(nullptr).
inline void LinkTo(fake::FakeInstrument& instrument)
{
    SetLinkFactory([&instrument] { return std::make_unique<ForwardingLink>(&instrument); });
}
