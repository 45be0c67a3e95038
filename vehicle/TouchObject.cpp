/*
 * Replaces the whole touch record; null keeps the old one.
 */
#include "TouchObject.h"

void CTouchObject::SetTouchRecord(const TouchSinkRecord* pRecord) {
    if (pRecord)
        m_record = *pRecord;
}
