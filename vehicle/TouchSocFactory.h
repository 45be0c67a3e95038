// Builds the touch objects of a model's layout and keeps them for the process.
#pragma once

#include <memory>
#include <vector>

#include "TouchLayouts.h"
#include "TouchObject.h"

class CTouchSocFactory {
public:
    CTouchSocFactory();
    // Builds the layout of touchType (none for a TouchType without one); TRUE.
    BOOL create(int touchType);
    // Null past the end or without a layout.
    CTouchObject* GetObjectGroup(int index) const;
    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }

private:
    static std::unique_ptr<CTouchObject> Build(const TouchLayoutRow& row);

    const TouchLayout* m_pLayout = nullptr;
    std::vector<std::unique_ptr<CTouchObject>> m_objects;
};
