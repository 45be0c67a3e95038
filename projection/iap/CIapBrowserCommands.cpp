/*
 * Builds the Extended Interface database commands as ready packets, which the caller then sends.
 * Each function makes a fresh command through Make and appends its parameters in the order they go
 * out, so the order of the Append calls is the wire format.
 */
#include "projection/iap/CIapBrowserCommands.h"

namespace {

IapRef<CIapCommand> Make(WORD command, const char* name) {
    return IapRef<CIapCommand>(new CIapCommand(kIapLingoExtended, command, name));
}

} // namespace

IapRef<CIapCommand> CIapBrowserCommands::ResetDBSelection() {
    return Make(0x0016, "ExtendedResetDBSelection-0x0016");
}

// Category 5 and record 3 give the payload 05 00 00 00 03.
IapRef<CIapCommand> CIapBrowserCommands::SelectDBRecord(BYTE category, DWORD record) {
    IapRef<CIapCommand> c = Make(0x0017, "ExtendedSelectDBRecord-0x0017");
    c->AppendByte(category);
    c->AppendDword(record);
    return c;
}

IapRef<CIapCommand> CIapBrowserCommands::GetNumberCategorizedDBRecords(BYTE category) {
    IapRef<CIapCommand> c = Make(0x0018, "ExtendedGetNumberCategorizedDBRecords-0x0018");
    c->AppendByte(category);
    return c;
}

IapRef<CIapCommand> CIapBrowserCommands::RetrieveCategorizedDatabaseRecords(BYTE category, DWORD first,
                                                                            DWORD count) {
    IapRef<CIapCommand> c = Make(0x001A, "ExtendedRetrieveCategorizedDatabaseRecords-0x001A");
    c->AppendByte(category);
    c->AppendDword(first);
    c->AppendDword(count);
    return c;
}

IapRef<CIapCommand> CIapBrowserCommands::ResetDBSelectionHierarchy(BYTE hierarchy) {
    IapRef<CIapCommand> c = Make(0x003B, "ExtendedResetDBSelectionHierarchy-0x003B");
    c->AppendByte(hierarchy);
    // The minimum is only stored here; CIapCommand::IsSupported compares it with the iPod's lingo
    // version.
    c->SetMinVersion(1, 17);
    return c;
}
