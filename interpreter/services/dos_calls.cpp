/*
 * Carries out DOS services by loading a register set, raising INT 21h on the virtual machine and
 * reading the outcome from the registers that come back. Failures return as a Result, and become
 * BASIC errors only when a caller goes through Require or RaiseDosError. Names share one Workspace
 * buffer by default, so a later call overwrites an earlier name.
 */
#include "interpreter/services/dos_calls.h"

#include "interpreter/core/errors.h"
#include "platform/machine/machine.h"

namespace lum::dos {
namespace {

constexpr uint8_t kDosInterrupt = 0x21;

// Names and the transfer area are in the Workspace: DS and ES point there.
pc::Registers WorkspaceRegisters(const Interpreter& in) {
  pc::Registers r;
  r.ds = r.es = in.ws.segment();
  return r;
}

// The registers are passed by value, so the caller's set stays as it was and the returned copy
// holds DOS's answer.
pc::Registers Call(Interpreter& in, uint8_t function, pc::Registers r) {
  r.ah() = function;
  in.machine.Interrupt(kDosInterrupt, r);
  return r;
}

Result Outcome(const pc::Registers& r, uint32_t value) {
  // Carry marks the failure. A code of 0 becomes 1, because ok() would take an error of 0 for
  // success.
  if (r.carry()) return {uint16_t(r.a.x ? r.a.x : 1), 0};
  return {0, value};
}

bool StoreName(Interpreter& in, const std::string& name, uint16_t at) {
  if (name.size() > kMaxName) return false;
  for (size_t i = 0; i < name.size(); ++i) in.ws.SetByte(uint16_t(at + i), uint8_t(name[i]));
  in.ws.SetByte(uint16_t(at + name.size()), 0);
  return true;
}

// AL, CX, SI and DI reach DOS as the caller set them; only DX and AH are filled in on the way.
Result OnName(Interpreter& in, uint8_t function, const std::string& name, uint16_t at, pc::Registers r) {
  if (!StoreName(in, name, at)) return {kPathNotFound, 0};
  r.dx() = at;
  pc::Registers out = Call(in, function, r);
  return Outcome(out, out.a.x);
}

Result Transfer(Interpreter& in, uint8_t function, uint16_t handle, uint16_t segment, uint16_t offset,
                       uint16_t count) {
  pc::Registers r = WorkspaceRegisters(in);
  r.bx() = handle;
  r.cx() = count;
  // DS leaves the Workspace here, so the buffer may lie in another segment, such as the channel
  // block. The value is the count moved, which can be below the one asked for without an error.
  r.ds = segment;
  r.dx() = offset;
  r = Call(in, function, r);
  return Outcome(r, r.a.x);
}

}  // namespace

// The cap keeps the sum within a byte: 47 + 208 = 255, so code 2 gives 49 and code 300 gives 255.
uint8_t DosErrorNumber(uint16_t code) { return uint8_t(err::kDosErrorBase + (code > 208 ? 208 : code)); }

void RaiseDosError(uint16_t code) { RaiseErrorNumber(DosErrorNumber(code)); }

uint32_t Require(const Result& r) {
  if (!r.ok()) RaiseDosError(r.error);
  return r.value;
}

Result Create(Interpreter& in, const std::string& name, uint16_t at) { return OnName(in, 0x3C, name, at, WorkspaceRegisters(in)); }

Result CreateReplacing(Interpreter& in, const std::string& name) {
  if (!StoreName(in, name, kNameBuffer)) return {kPathNotFound, 0};
  pc::Registers r = WorkspaceRegisters(in);
  r.al() = 0;
  r.bx() = 1;       // write only
  r.cx() = 0;       // no attributes
  r.dx() = 0x12;    // replace a file that is there, create one that is not
  // This call takes its name at DS:SI, not DS:DX, so it cannot go through OnName.
  r.si = kNameBuffer;
  r = Call(in, 0x6C, r);
  return Outcome(r, r.a.x);
}

Result Open(Interpreter& in, const std::string& name, uint8_t mode, uint16_t at) {
  pc::Registers r = WorkspaceRegisters(in);
  r.al() = mode;
  return OnName(in, 0x3D, name, at, r);
}

Result Close(Interpreter& in, uint16_t handle) {
  pc::Registers r = WorkspaceRegisters(in);
  r.bx() = handle;
  r = Call(in, 0x3E, r);
  return Outcome(r, 0);
}

Result Read(Interpreter& in, uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count) {
  return Transfer(in, 0x3F, handle, segment, offset, count);
}

Result Write(Interpreter& in, uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count) {
  return Transfer(in, 0x40, handle, segment, offset, count);
}

// The offset travels as CX:DX and the new position returns as DX:AX: 0x12345 goes out as 1 and
// 0x2345. Origin 2 with offset 0 therefore yields the file's length.
Result Seek(Interpreter& in, uint16_t handle, uint8_t origin, uint32_t offset) {
  pc::Registers r = WorkspaceRegisters(in);
  r.al() = origin;
  r.bx() = handle;
  r.cx() = uint16_t(offset >> 16);
  r.dx() = uint16_t(offset);
  r = Call(in, 0x42, r);
  return Outcome(r, (uint32_t(r.d.x) << 16) | r.a.x);
}

Result Delete(Interpreter& in, const std::string& name) { return OnName(in, 0x41, name, kNameBuffer, WorkspaceRegisters(in)); }

Result Rename(Interpreter& in, const std::string& from, const std::string& to) {
  // The second name lies just after the first in the name buffer.
  const uint16_t second = uint16_t(kNameBuffer + from.size() + 1);
  // The length of the old name is checked first because it places the new one. For a 5-byte name
  // the new one starts at 0x0206, just past the old name's zero at 0x0205, so storing the old name
  // afterwards leaves it intact.
  if (from.size() > kMaxName || !StoreName(in, to, second)) return {kPathNotFound, 0};
  pc::Registers r = WorkspaceRegisters(in);
  r.di = second;
  return OnName(in, 0x56, from, kNameBuffer, r);
}

// The entry found is written to the transfer area, so SetTransferArea must come first.
Result FindFirst(Interpreter& in, const std::string& pattern, uint16_t attributes) {
  pc::Registers r = WorkspaceRegisters(in);
  r.cx() = attributes;
  return OnName(in, 0x4E, pattern, kNameBuffer, r);
}

Result FindNext(Interpreter& in) {
  pc::Registers r = Call(in, 0x4F, WorkspaceRegisters(in));
  return Outcome(r, 0);
}

void SetTransferArea(Interpreter& in, uint16_t offset) {
  pc::Registers r = WorkspaceRegisters(in);
  r.dx() = offset;
  Call(in, 0x1A, r);
}

void ParseIntoControlBlock(Interpreter& in, uint16_t text, uint16_t fcb) {
  pc::Registers r = WorkspaceRegisters(in);
  r.al() = 0;
  r.si = text;
  r.di = fcb;
  Call(in, 0x29, r);
}

uint8_t CurrentDrive(Interpreter& in) { return Call(in, 0x19, WorkspaceRegisters(in)).al(); }

void SelectDrive(Interpreter& in, uint8_t drive) {
  pc::Registers r = WorkspaceRegisters(in);
  r.dl() = drive;
  Call(in, 0x0E, r);
}

void ResetDisks(Interpreter& in) { Call(in, 0x0D, WorkspaceRegisters(in)); }

}  // namespace lum::dos
