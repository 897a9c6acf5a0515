#pragma once

#include "text/private_exception.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CParBase;

// One row of a download plan, checked: its file loaded, its model known and the file's.
struct PlanRow {
    int nLine = 0;             // in the plan file, from 1
    std::string strText;       // the line as written, for a plan of the rows to retry
    std::string strPort;
    std::string strModel;
    std::string strFile;       // as written; relative to the plan's folder
    std::string strTag;
    std::string strExpect;     // SettingsFingerprint the device must have before writing, or ""
    std::unique_ptr<CParBase> pSet;     // the file's settings
    std::unique_ptr<CParBase> pModel;   // a fresh set of the row's model
};

struct FleetPlan {
    std::string strPath;
    std::string strHeader;     // the header line as written
    std::vector<PlanRow> rows;
    std::vector<std::string> warnings;  // bare port names, which may lead elsewhere after a replug
};

// How the plan's files and model codes are read, as the download command reads them: each
// returns the set, or throws why not.
struct PlanReaders {
    std::function<std::unique_ptr<CParBase>(const std::string& path)> openFile;
    std::function<std::unique_ptr<CParBase>(const std::string& code)> setForModel;
};

// A plan that may not run: every row that is wrong and why, one line each.
class CBadPlan : public CPrivateException {
public:
    explicit CBadPlan(std::string message) : CPrivateException(std::move(message)) {}
};

// Reads and checks a whole plan (UTF-8 CSV: a header naming the columns port, model, file and
// optionally tag and expect, in any order; lines starting with '#' and blank lines skipped; fields
// may be quoted with "", a quote inside doubled). Every row is checked before any device is
// touched: its file loads, its model code is known, the file is of that model, the expected
// fingerprint is 64 hexadecimal digits, and no port comes twice once links are followed.
// Throws CBadPlan naming each faulty row.
FleetPlan LoadPlan(const std::string& path, const PlanReaders& readers);

// A bare device node or COM name: it names whichever adapter the system numbered so last.
bool IsBarePortName(const std::string& port);

// The text of a plan of the given rows only, with the original header.
std::string PlanText(const FleetPlan& plan, const std::vector<const PlanRow*>& rows);

// Where the rows to retry of the plan at path are written: beside it, "<name>.retry.csv".
std::string RetryPlanPath(const std::string& path);
