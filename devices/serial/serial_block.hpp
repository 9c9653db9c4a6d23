// zuvoSerial: a microcontroller board on a serial port, as the block
// ZuArduino: connection and commands (connection.cpp), and the tick that
// its worker runs to read the board (reader.cpp).
#pragma once

#include "owned_mutex.hpp"
#include "shared.hpp"

#include <chrono>
#include <memory>
#include <string>

namespace zuvo::serial {

void defineListCOM();
void defineZuArduino();

// What the block keeps beside its public attributes: the input read from
// the port and not yet taken (a partial line or frame waits there for the
// next tick), and the lock that keeps the reading tick and the commands
// that close or empty the port from using it at the same time. Held by a
// capsule in the attribute `_reader`.
struct Reader {
    OwnedMutex lock;
    std::string pending;
    // When the unit at the head of `pending` was first kept: a partial line
    // or frame the board does not finish within the port's read time-out
    // is given up, as a timed-out read gives it up.
    std::chrono::steady_clock::time_point headSince{};
    // The buffers have been handed to consumers: block mode copies them
    // before it writes the next block into them.
    bool handedOut = false;
};

// The capsule for a new block, and the block's reader.
py::object newReader();
std::shared_ptr<Reader> readerOf(const py::object& self);

// The reader's lock. The interpreter lock is let go while waiting for it,
// since its holder may need the interpreter to finish a read. At the
// interpreter's shutdown a holder that was ended there never lets go: the
// thread that runs the shutdown then goes on without it (owned_mutex.hpp).
class Hold {
public:
    explicit Hold(std::shared_ptr<Reader> reader) : reader_(std::move(reader)), lock_(reader_->lock) {}
    Reader& operator*() const { return *reader_; }
    Reader* operator->() const { return reader_.get(); }

private:
    std::shared_ptr<Reader> reader_;
    Owning lock_;
};

// Discards the input pending in the port (`mDevice.flushInput()`) and what
// the reader has kept of it. Called with the reader held.
void clearInput(const py::object& self, Reader& reader);

// The tick: reads what the port has, fills the channel buffers or BackStr
// by the reader mode and calls the consumers.
void tick(const py::object& self);

}  // namespace zuvo::serial
