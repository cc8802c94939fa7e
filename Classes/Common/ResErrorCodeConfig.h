#ifndef CLASSES_COMMON_RESERRORCODECONFIG_H
#define CLASSES_COMMON_RESERRORCODECONFIG_H

#include "Common/ResTableMap.h"

#include <string>

// The texts of "ErrorCodeConfig.txt" by server error code.
class CResErrorCodeConfig {
public:
    CResErrorCodeConfig();
    ~CResErrorCodeConfig();

    bool initRes();
    // The code's text; "" when the table has none (the caller then shows the bare code).
    std::string convertToString(int code) const;
    int getCount() const { return static_cast<int>(m_texts.size()); }
    // Every text by code, for the checks and the probe.
    const ResTableMap<int, std::string>& getTextMap() const { return m_texts; }

private:
    ResTableMap<int, std::string> m_texts;
};

#endif
