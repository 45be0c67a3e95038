#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "factory/UpdatePackageReader.h"
#include "UpdateCases.h"

namespace {

CUpdatePackageReader ReaderOf(const Bytes& bytes) {
    return CUpdatePackageReader(
        [&bytes](uint64_t offset, void* out, size_t n) -> size_t {
            if (offset >= bytes.size())
                return 0;
            n = std::min<size_t>(n, bytes.size() - offset);
            std::memcpy(out, bytes.data() + offset, n);
            return n;
        },
        bytes.size());
}

} // namespace

// Every package of the corpus, valid and hostile, reaches the outcome written beside it.
TEST(UpdatePackageReader, EveryCorpusPackageReachesItsOutcome) {
    for (const PackageCase& c : PackageCases()) {
        const PackageCheck check = ReaderOf(c.bytes).Check();
        EXPECT_EQ(check.error, c.error) << c.name;
        EXPECT_EQ(check.Installable(), c.installs) << c.name;
    }
}

// What the sink receives is exactly each passed entry's data, in order, and ends with the pass.
TEST(UpdatePackageReader, TheSinkGetsEachKnownEntrysVerifiedBytes) {
    const Bytes package = ValidPackage();
    std::map<std::u16string, Bytes> received;
    std::vector<std::u16string> passed;
    const PackageCheck check =
        ReaderOf(package).Check([&](const PackageEntry& entry, const BYTE* data, size_t n) {
            if (n == 0)
                passed.push_back(entry.name);
            received[entry.name].insert(received[entry.name].end(), data, data + n);
            return true;
        });
    ASSERT_TRUE(check.Installable());
    EXPECT_EQ(passed, (std::vector<std::u16string>{u"oem.cfg", u"EBOOT.nb0", u"startup.raw", u"manifest.bin",
                                                   u"res.bin"}))
        << "the unknown entry is never read";
    for (const PackageEntry& entry : check.entries) {
        if (entry.kind == PackageEntryKind::Unknown)
            continue;
        const Bytes stored(package.begin() + static_cast<long>(entry.dataOffset),
                           package.begin() + static_cast<long>(entry.dataOffset + entry.dataLength));
        EXPECT_EQ(received[entry.name], stored);
    }
    EXPECT_EQ(received[u"oem.cfg"], OemCfg("VELMORA-2.1.7", 1));
}

// A damaged entry's bytes may reach the sink while it is read, but its pass never does.
TEST(UpdatePackageReader, ADamagedEntryIsNeverPassedToTheSink) {
    const Bytes package = PackageBuilder().Header(1).Entry(u"EBOOT.nb0", Bytes(10, 1), 1).Get();
    int passes = 0;
    const PackageCheck check = ReaderOf(package).Check([&](const PackageEntry&, const BYTE*, size_t n) {
        passes += n == 0;
        return true;
    });
    EXPECT_EQ(check.error, 7);
    EXPECT_EQ(passes, 0);
}

// The data is read in pieces of at most 1 MiB, however large the entry.
TEST(UpdatePackageReader, LargeDataComesInBoundedPieces) {
    const Bytes package = PackageBuilder().Header(1).Entry(u"manifest.bin", Bytes((3 << 20) + 5, 0x5A)).Get();
    std::vector<size_t> pieces;
    const PackageCheck check = ReaderOf(package).Check([&](const PackageEntry&, const BYTE*, size_t n) {
        if (n)
            pieces.push_back(n);
        return true;
    });
    EXPECT_TRUE(check.Installable());
    EXPECT_EQ(pieces, (std::vector<size_t>{1 << 20, 1 << 20, 1 << 20, 5}));
}

// Asked between steps: a stop before or inside the data ends the reading with nothing passed.
TEST(UpdatePackageReader, AStopEndsTheReadingAtTheNextStep) {
    const Bytes package = ValidPackage();
    for (int allowed : {0, 1, 3}) {
        int asked = 0, passes = 0;
        const PackageCheck check = ReaderOf(package).Check(
            [&](const PackageEntry&, const BYTE*, size_t n) {
                passes += n == 0;
                return true;
            },
            [&] { return asked++ < allowed; });
        EXPECT_EQ(check.field, PackageField::Stopped) << allowed;
        EXPECT_FALSE(check.Installable()) << allowed;
        EXPECT_LT(passes, 5) << allowed;
    }
}

// A sink that cannot keep the bytes (a full staging folder) stops the reading.
TEST(UpdatePackageReader, ASinkRefusalStopsTheReading) {
    const PackageCheck check =
        ReaderOf(ValidPackage()).Check([](const PackageEntry& entry, const BYTE*, size_t) {
            return entry.kind != PackageEntryKind::Eboot;
        });
    EXPECT_EQ(check.field, PackageField::Sink);
    EXPECT_FALSE(check.Installable());
}

TEST(UpdatePackageReader, KnownNamesCompareWholeAndWithoutCase) {
    EXPECT_EQ(CUpdatePackageReader::KindOf(u"Eboot.NB0"), PackageEntryKind::Eboot);
    EXPECT_EQ(CUpdatePackageReader::KindOf(u"OEM.CFG"), PackageEntryKind::OemCfg);
    EXPECT_EQ(CUpdatePackageReader::KindOf(u"eboot.nb"), PackageEntryKind::Unknown);
    EXPECT_EQ(CUpdatePackageReader::KindOf(std::u16string(u"res.bin\0", 8)), PackageEntryKind::Unknown);
    EXPECT_EQ(CUpdatePackageReader::KindOf(u"\\ResidentFlash\\manifest.bin"), PackageEntryKind::Unknown);
}
