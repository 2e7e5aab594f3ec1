// The one shape of the guards over data that the game's main thread shares with other threads: a slim
// reader/writer lock, held exclusive or shared for as long as a hold lives.
#pragma once

// Free at zero, so a global one needs no initialisation at load.
struct RwLock {
    void* state = nullptr;
};

class ExclusiveHold {
public:
    explicit ExclusiveHold(RwLock& lock) noexcept;
    ~ExclusiveHold();
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;

private:
    RwLock& lock_;
};

class SharedHold {
public:
    explicit SharedHold(RwLock& lock) noexcept;
    ~SharedHold();
    SharedHold(const SharedHold&) = delete;
    SharedHold& operator=(const SharedHold&) = delete;

private:
    RwLock& lock_;
};
