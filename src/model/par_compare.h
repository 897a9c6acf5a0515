#pragma once

#include "model/par_base.h"

#include <string>
#include <vector>

// One row of a comparison of two sets of the same model.
struct CCompareRow {
    int nGroup = 0;
    int nId = 0;
    std::string strSection;  // the looked-up name of the row's group
    std::string strCaption;
    std::string strFirst;    // display texts, with unit
    std::string strSecond;
    bool bDiffers = false;   // the stored texts differ
};

// Walks the first set's saved groups (headings switch the section and add no
// row) and looks every item up in the second set by id.
std::vector<CCompareRow> CompareSets(const CParBase& first, const CParBase& second);

// The looked-up name of a group's section ("" for groups without one).
std::string SectionName(int group);

// "IDS_CMP_MSG01" when nothing differs, else "IDS_CMP_MSG02" with the count.
std::string CompareSummary(const std::vector<CCompareRow>& rows);
