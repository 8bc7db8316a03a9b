#pragma once
// INT 21h file, directory and drive services on mapped host directories:
// 0Dh, 0Eh, 19h, 1Ah, 2Fh, 29h, 39h-43h, 47h, 4Eh, 4Fh, 56h, 6Ch. The per-process
// handle table of 20 lives here (0-4 the standard devices), so the first file
// opened is handle 5. Every failure sets the carry flag with the DOS error
// code in AX, as DOS does.
#include <memory>
#include <string>

#include "platform/dos/drive_map.h"
#include "platform/dos/standard_devices.h"
#include "platform/machine/memory.h"
#include "platform/machine/registers.h"

namespace pc {

class FileServicesState;

class FileServices {
 public:
  // The current drive is C: with its root as the current directory of every
  // drive; the transfer area starts at 0000:0080 until 1Ah sets it.
  FileServices(Memory& memory, DriveMap drives, StandardDevices& devices);
  ~FileServices();
  FileServices(const FileServices&) = delete;
  FileServices& operator=(const FileServices&) = delete;

  // Runs the function in AH when it is one of the services above and returns
  // true; returns false, with r untouched, for every other AH.
  bool Dispatch(Registers& r);

  // Process end (4Ch, 27h, the host's exit paths): closes every handle, as
  // DOS does when a process ends. The standard handles come back afterwards.
  void CloseAllHandles();

  const DriveMap& drives() const;
  int current_drive() const;  // 0 = A:
  // Host path of the current directory of the current drive (where a SHELL
  // child should start).
  std::string CurrentHostDirectory() const;
  // The host path of the file open on a handle, to name it to the user;
  // empty for a device or a free handle.
  std::string HostPathOf(uint16_t handle) const;

 private:
  std::unique_ptr<FileServicesState> state_;
};

}  // namespace pc
