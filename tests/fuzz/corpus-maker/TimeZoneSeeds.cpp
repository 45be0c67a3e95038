// A zone's "TZI" value: three 32-bit biases and two 16-byte transition dates, and values of other sizes.
#include "Seeds.h"

namespace {

void I32(Bytes* out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// A transition in rule form: the nth (5: last) weekday of a month at an hour.
void Rule(Bytes* out, uint16_t month, uint16_t weekday, uint16_t nth, uint16_t hour) {
    for (uint16_t word : {uint16_t{0}, month, weekday, nth, hour, uint16_t{0}, uint16_t{0}, uint16_t{0}}) {
        out->push_back(static_cast<uint8_t>(word));
        out->push_back(static_cast<uint8_t>(word >> 8));
    }
}

} // namespace

void AddTimeZoneSeeds(SeedSet& seeds) {
    seeds.Target("time_zone_tzi_fuzz");
    Bytes moscow;
    I32(&moscow, -180);
    I32(&moscow, 0);
    I32(&moscow, 0);
    moscow.resize(44, 0);
    seeds.Add("moscow", moscow);
    Bytes berlin;
    I32(&berlin, -60);
    I32(&berlin, 0);
    I32(&berlin, -60);
    Rule(&berlin, 10, 0, 5, 3);
    Rule(&berlin, 3, 0, 5, 2);
    seeds.Add("central-europe", berlin);
    seeds.Add("two-bytes", Bytes{0x4c, 0xff});
    Bytes longer = berlin;
    longer.resize(60, 0x11);
    seeds.Add("longer", longer);
}
