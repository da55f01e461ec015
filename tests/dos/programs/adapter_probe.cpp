// ADAPTER.COM: prints what the display hardware and BIOS answer to the
// identification's questions and what IdentifyAdapter makes of them, as one
// line of "name=value" fields (hexadecimal):
//   crt=   the CRT controller byte at 0040h:0063h
//   toggle= 1 when bit 7 of port 3BAh changed within 32,768 reads
//   dcc=   INT 10h AX=1A00h: AL, BL, BH
//   ega=   INT 10h AH=12h BL=10h: BH, BL, CH, CL
//   mode=  INT 10h AH=0Fh: mode, columns
//   code= segment= snow=   the DisplayInfo that IdentifyAdapter fills
#include "host/dos/dos_pc.h"
#include "screen/adapter.h"
#include "tests/dos/programs/probe_output.h"

int main() {
  using namespace leafwell;
  static DosPc pc;
  ProbeOutput out(pc);
  const uint8_t crt = pc.ReadByte(0x40, 0x63);
  const uint8_t first = pc.InPort(0x3BA) & 0x80;
  uint16_t toggle = 0;
  for (uint16_t i = 0; i < 0x8000 && toggle == 0; ++i) toggle = (pc.InPort(0x3BA) & 0x80) != first;
  const DisplayCombination dcc = pc.GetDisplayCombination();
  const EgaInformation ega = pc.GetEgaInformation();
  const VideoState state = pc.GetVideoState();
  DisplayInfo info;
  const uint16_t code = IdentifyAdapter(pc, info);
  out.Text("crt=").Hex(crt, 2).Text(" toggle=").Hex(toggle, 1);
  out.Text(" dcc=").Hex(dcc.status, 2).Text(",").Hex(dcc.active, 2).Text(",").Hex(dcc.alternate, 2);
  out.Text(" ega=").Hex(ega.bh, 2).Text(",").Hex(ega.bl, 2).Text(",").Hex(ega.ch, 2).Text(",");
  out.Hex(ega.cl, 2).Text(" mode=").Hex(state.mode, 2).Text(",").Hex(state.columns, 2);
  out.Text(" code=").Hex(code).Text(" segment=").Hex(info.video_segment);
  out.Text(" snow=").Hex(info.snow_port).End();
  return 0;
}
