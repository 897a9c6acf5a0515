#pragma once

class CCommInterface;

// The loop test's exchanges with the device, each under the protocol lock and each write
// recorded in the change log. They run wherever the caller runs them: the window hands them
// to a worker. A refused write is no error (the next poll shows what the device does).

// Fixes the device's I/O (the loop test's mode), or returns it to normal operation. Each
// returns whether the device took it.
bool FixOutput(CCommInterface& comm);
bool ReleaseOutput(CCommInterface& comm);
// Drives an output channel (0, 1) to value, percent × 10000, while the I/O is fixed.
// Returns whether the device took it.
bool HoldOutput(CCommInterface& comm, int channel, int value);
// The channel's present loop-test output, percent × 10000; CUnreadableReply when the reply holds no number.
int ReadHeldOutput(CCommInterface& comm, int channel);
