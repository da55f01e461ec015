// Named display adapters as their hardware and BIOS answer the adapter
// identification. Each expected_code was worked out by hand through the steps of
// the identification (step numbers in the comments).
#include "pc/simulated/simulated_pc.h"

namespace leafwell {

namespace {

// Display codes of INT 10h 1A00h (BL).
constexpr uint8_t kVgaMonoDisplay = 0x07;
constexpr uint8_t kVgaColourDisplay = 0x08;
constexpr uint8_t kMcgaMonoDisplay = 0x0B;
constexpr uint8_t kMcgaColourDisplay = 0x0C;

// EGA switch settings (CL of 12h/10h): 9 an enhanced colour display,
// 0Bh a monochrome display, 6/7 a standard 200-line colour display.
constexpr uint8_t kSwitchesEnhancedColour = 0x09;
constexpr uint8_t kSwitchesMonochrome = 0x0B;

AdapterProfile Profile(const char* name, uint16_t code) {
  AdapterProfile p;
  p.name = name;
  p.expected_code = code;
  return p;
}

}  // namespace

PlainVector<AdapterProfile> StandardAdapterProfiles() {
  PlainVector<AdapterProfile> all;

  // Step 1: 3BAh bit 7 steady; step 2: no 1A00h; step 3: no 12h;
  // step 4: controller B4h -> 1.
  AdapterProfile mda = Profile("MDA", 1);
  mda.crt_port_byte = 0xB4;
  all.push_back(mda);

  // Step 1: controller B4h and bit 7 of 3BAh changes -> 2.
  AdapterProfile hercules = Profile("Hercules", 2);
  hercules.crt_port_byte = 0xB4;
  hercules.hercules_toggle = true;
  all.push_back(hercules);

  // Steps 2-4 fall through (no services, controller D4h); step 5: 1A00h
  // status 0 -> 3 with snow port 3DAh.
  AdapterProfile cga = Profile("CGA", 3);
  cga.cga_retrace = true;
  all.push_back(cga);

  // Step 3: 12h answers, switches 9 AND 6 = 0 (not 6), mode flag 0 -> 5.
  AdapterProfile ega_colour = Profile("EGA colour (enhanced colour display)", 5);
  ega_colour.ega_information = true;
  ega_colour.ega_switches = kSwitchesEnhancedColour;
  all.push_back(ega_colour);

  // Step 1: B4h, bit 7 steady; step 2: no 1A00h; step 3: switches 0Bh
  // AND 6 = 2 (not 6), mode flag 1 -> 4.
  AdapterProfile ega_mono = Profile("EGA mono (monochrome display)", 4);
  ega_mono.crt_port_byte = 0xB4;
  ega_mono.ega_information = true;
  ega_mono.ega_mode_flag = 1;
  ega_mono.ega_switches = kSwitchesMonochrome;
  all.push_back(ega_mono);

  // Step 3: switches 6 or 7 AND 6 = 6, mode flag 0 -> 10.
  for (uint8_t switches : {uint8_t{0x06}, uint8_t{0x07}}) {
    AdapterProfile ega_200 =
        Profile(switches == 6 ? "EGA on a 200-line colour display (switches 6)"
                              : "EGA on a 200-line colour display (switches 7)",
                10);
    ega_200.ega_information = true;
    ega_200.ega_switches = switches;
    all.push_back(ega_200);
  }

  // Step 2: 1A00h answers 1Ah, active 08h, controller D4h -> 7.
  AdapterProfile vga_colour = Profile("VGA colour", 7);
  vga_colour.display_combination = true;
  vga_colour.active_display = kVgaColourDisplay;
  vga_colour.ega_information = true;
  vga_colour.ega_switches = kSwitchesEnhancedColour;
  all.push_back(vga_colour);

  // Step 1: B4h, bit 7 steady; step 2: active 07h with B4h -> 6.
  AdapterProfile vga_mono = Profile("VGA in a monochrome mode (mono display)", 6);
  vga_mono.crt_port_byte = 0xB4;
  vga_mono.display_combination = true;
  vga_mono.active_display = kVgaMonoDisplay;
  vga_mono.ega_information = true;
  vga_mono.ega_mode_flag = 1;
  vga_mono.ega_switches = kSwitchesMonochrome;
  all.push_back(vga_mono);

  // Step 2: active 08h with B4h -> 6 as well: a colour display running mode 7.
  AdapterProfile vga_colour_mode7 = vga_mono;
  vga_colour_mode7.name = "VGA in a monochrome mode (colour display)";
  vga_colour_mode7.active_display = kVgaColourDisplay;
  all.push_back(vga_colour_mode7);

  // Step 2: active 07h with D4h -> 11.
  AdapterProfile vga_mono_display = Profile("VGA with mono display in a colour mode", 11);
  vga_mono_display.display_combination = true;
  vga_mono_display.active_display = kVgaMonoDisplay;
  vga_mono_display.ega_information = true;
  vga_mono_display.ega_switches = kSwitchesEnhancedColour;
  all.push_back(vga_mono_display);

  // Step 2: active 0Bh is neither 07h nor 08h; step 3: no 12h; step 4:
  // D4h; step 5: 1A00h status 1Ah (not 0), active 0Bh -> 8.
  AdapterProfile mcga_mono = Profile("MCGA (mono display)", 8);
  mcga_mono.display_combination = true;
  mcga_mono.active_display = kMcgaMonoDisplay;
  all.push_back(mcga_mono);

  // As above with active 0Ch -> 9.
  AdapterProfile mcga_colour = Profile("MCGA (colour display)", 9);
  mcga_colour.display_combination = true;
  mcga_colour.active_display = kMcgaColourDisplay;
  all.push_back(mcga_colour);

  return all;
}

AdapterProfile ProfileForCode(uint16_t adapter_code) {
  for (const AdapterProfile& p : StandardAdapterProfiles()) {
    if (p.expected_code == adapter_code) return p;
  }
  // Not an adapter class: the most common machine.
  return ProfileForCode(7);
}

}  // namespace leafwell
