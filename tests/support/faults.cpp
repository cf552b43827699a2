// Fault-injection fixture.
#include "faults.h"

namespace vektest {
namespace {

// The static handler gets no object, so it finds the live fixture here; keep one at a time.
CriticalErrors* current = nullptr;

} // namespace

CriticalErrors::CriticalErrors(std::deque<uint8_t> answers, uint8_t otherwise)
    : answers_(std::move(answers)), otherwise_(otherwise) {
    plat::faultClear();
    current = this;
    previous_ = plat::setCriticalHandler(&CriticalErrors::handler);
}

CriticalErrors::~CriticalErrors() {
    plat::faultClear();
    plat::setCriticalHandler(previous_);
    current = nullptr;
}

uint8_t CriticalErrors::handler(uint8_t ah, uint8_t al, uint16_t di) {
    if (current == nullptr) return 3;
    current->calls_.push_back({ah, al, di});
    // With answers {1} and otherwise 3, the first call gets 1 and each later one 3; calls_ records
    // them all.
    if (current->answers_.empty()) return current->otherwise_;
    uint8_t answer = current->answers_.front();
    current->answers_.pop_front();
    return answer;
}

} // namespace vektest
