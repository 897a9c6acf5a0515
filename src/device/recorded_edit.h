#pragma once

class CCommInterface;
class CParBase;
class CParEdit;

// A device-side edit: takes the edit into set (which refuses a value it cannot hold, writing
// nothing), then writes the item to the device with the operating-mode guard, recorded as an
// edit with its old and new value. Runs under the caller's protocol lock.
void ApplyEditToDevice(CParBase& set, CCommInterface& comm, int id, const CParEdit& edit);
