/*
 * Serves INT 1Ah by switching on AH: the tick count and midnight flag live in the BIOS data area,
 * while time and date are taken from the host afresh on each call.
 */
#include "platform/bios/clock_services.h"

#include "platform/bios/bios_data_area.h"
#include "platform/host/local_time.h"

namespace pc {

namespace {
// Packs two decimal digits with the tens in the high nibble, so 59 gives 59h. Hundreds are
// dropped, which is why a year is split in two first.
uint8_t Bcd(int v) { return uint8_t(((v / 10) % 10) << 4 | (v % 10)); }
}  // namespace

ClockServices::ClockServices(Machine& machine) : machine_(machine) {
  machine_.SetVector(0x1A, machine_.AddNativeEntry([this](Registers& r) { Dispatch(r); }));
}

void ClockServices::Dispatch(Registers& r) {
  Memory& m = machine_.memory();
  const uint32_t count = Linear(bda::kSegment, bda::kTickCount);
  switch (r.ah()) {
    case 0x00:
      r.cx() = m.Read16(count + 2);
      r.dx() = m.Read16(count);
      r.al() = m.Read8(bda::kSegment, bda::kMidnightFlag);
      // Reading clears the flag, so one midnight is reported to one caller.
      m.Write8(bda::kSegment, bda::kMidnightFlag, 0);
      break;
    case 0x01:
      m.Write32(count, (uint32_t(r.cx()) << 16) | r.dx());
      m.Write8(bda::kSegment, bda::kMidnightFlag, 0);
      break;
    case 0x02: {
      const tm t = LocalTimeNow().fields;
      r.ch() = Bcd(t.tm_hour);
      r.cl() = Bcd(t.tm_min);
      r.dh() = Bcd(t.tm_sec);
      r.dl() = t.tm_isdst > 0 ? 1 : 0;
      r.set_carry(false);
      break;
    }
    case 0x04: {
      const tm t = LocalTimeNow().fields;
      const int year = t.tm_year + 1900;
      // 2024 goes out as CH = 20h and CL = 24h.
      r.ch() = Bcd(year / 100);
      r.cl() = Bcd(year % 100);
      r.dh() = Bcd(t.tm_mon + 1);
      r.dl() = Bcd(t.tm_mday);
      r.set_carry(false);
      break;
    }
    default:
      // Setting the host's clock is not ours to do; report the clock as busy.
      r.set_carry(r.ah() == 0x03 || r.ah() == 0x05);
      break;
  }
}

}  // namespace pc
