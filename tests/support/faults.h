// Fault-injection fixture: a recording critical-error handler with scripted answers, installed
// for the object's lifetime, and injected file faults cleared afterwards.
#pragma once

#include "platform/plat_files.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace vektest {

struct CriticalCall {
    uint8_t ah;
    uint8_t al;
    uint16_t di;
};

class CriticalErrors {
  public:
    // Answers given in order (0 ignore, 1 retry, 2 terminate, 3 fail); when they run out the
    // handler answers 'otherwise'.
    explicit CriticalErrors(std::deque<uint8_t> answers = {}, uint8_t otherwise = 3);
    ~CriticalErrors();
    CriticalErrors(const CriticalErrors&) = delete;
    CriticalErrors& operator=(const CriticalErrors&) = delete;

    const std::vector<CriticalCall>& calls() const { return calls_; }
    void inject(int nth, plat::FaultKind kind, bool persistent = false) {
        plat::faultInject(nth, kind, persistent);
    }

  private:
    static uint8_t handler(uint8_t ah, uint8_t al, uint16_t di);
    std::deque<uint8_t> answers_;
    uint8_t otherwise_;
    std::vector<CriticalCall> calls_;
    plat::CriticalHandler previous_;
};

} // namespace vektest
