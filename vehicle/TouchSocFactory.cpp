/*
 * Turns a model's layout rows into touch objects and owns them. create looks up the layout and has
 * Build make one object per row, in row order; GetObjectGroup then lends them out by index.
 * Another create destroys the earlier objects, so pointers handed out before must be dropped
 * first.
 */
#include "TouchSocFactory.h"

#include <string>

#include "TouchObjectButton.h"
#include "TouchObjectSlider.h"
#include "TouchObjectSliderButton.h"

CTouchSocFactory::CTouchSocFactory() {
    NKDbgPrintfW(u"MSG:[%s]: \r\n", u"CTouchSocFactory::CTouchSocFactory");
}

BOOL CTouchSocFactory::create(int touchType) {
    m_objects.clear();
    m_pLayout = FindTouchLayout(touchType);
    if (!m_pLayout)
        return TRUE;
    std::u16string name = m_pLayout->name;
    NKDbgPrintfW(u"MSG:[%s]: \r\n", (name + u"::" + name).c_str());
    for (const TouchLayoutRow& row : m_pLayout->rows)
        if (auto object = Build(row))
            m_objects.push_back(std::move(object));
    return TRUE;
}

// The row's kind becomes the record's flags, by which the touch manager recognises a key. A kind
// that is neither slider nor swipe makes a button.
std::unique_ptr<CTouchObject> CTouchSocFactory::Build(const TouchLayoutRow& row) {
    TouchSinkRecord record = {};
    record.id = row.id;
    record.channel = row.channel;
    record.flags = row.kind;
    record.rc = row.rc;
    record.code = row.code;
    if (row.kind == kTouchKindSlider)
        return std::make_unique<CTouchObjectSlider>(record, row.steps);
    if (row.kind == kTouchKindSwipe) {
        auto swipe = std::make_unique<CTouchObjectSliderButton>(record);
        swipe->setSliderParam(&row.zoneA, &row.zoneB, row.limitMs);
        return swipe;
    }
    return std::make_unique<CTouchObjectButton>(record);
}

CTouchObject* CTouchSocFactory::GetObjectGroup(int index) const {
    if (!m_pLayout || index < 0 || index >= GetObjectCount())
        return nullptr;
    CTouchObject* object = m_objects[index].get();
    if (m_pLayout->bLogsObjects) {
        std::u16string where = std::u16string(m_pLayout->name) + u"::GetObjectGroup";
        // The pointer is cut to 32 bits to match %X; the value serves the log line alone.
        NKDbgPrintfW(u"MSG:[%s]: pObj[0x%X]\r\n", where.c_str(),
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(object)));
    }
    return object;
}
