#pragma once

#include "fleet/fleet_plan.h"
#include "fleet/fleet_run.h"
#include "model/par_compare.h"
#include "device/change_entry.h"

#include <string>
#include <vector>

// How a plan's row ended.
enum class FleetOutcome {
    Done,         // written and read back equal
    Unchanged,    // dry run: nothing would change
    Differs,      // dry run: something would change
    Refused,      // not written: another model, another fingerprint, write-locked
    Failed,       // the port, the device or the read-back failed
    Interrupted,  // the run was stopped first
};

// Fixed English words ("done", "unchanged", "differs", "refused", "failed", "interrupted") and
// the localised label.
const char* FleetOutcomeWord(FleetOutcome outcome);
std::string FleetOutcomeLabel(FleetOutcome outcome);
// Whether a row ended so that a retry has something to do.
bool NeedsRetry(FleetOutcome outcome);

struct FleetRowResult {
    FleetOutcome outcome = FleetOutcome::Interrupted;
    std::string strModel;    // as the device reported it; "" when none answered
    std::string strMessage;  // why it was refused or failed
    double dSeconds = 0;
    std::vector<CCompareRow> differences;  // dry run: what would change
    std::vector<ChangeItem> changes;       // what the download's change-log entry lists
};

// Runs the plan, one worker per port (at most options.nJobs at once): identify; refuse without
// writing when the device is not of the row's model, is write-locked, or (with an expected
// fingerprint) holds other settings; download; read back and compare. The change-log entry of
// each download carries the row's tag. With dryRun every device is read and compared instead,
// and nothing is written.
std::vector<FleetRowResult> RunPlan(const FleetPlan& plan, bool dryRun, const FleetRunOptions& options);
