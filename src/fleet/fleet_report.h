#pragma once

#include "fleet/fleet_download.h"
#include "records/report_contents.h"

// A fleet download's report, for the records' HTML and PDF writers: the plan and time as facts,
// a summary section with each row's port, tag, model, result and seconds, then a section per
// device with the items its download changed (or, after a dry run, would change).
ReportContents FleetReport(const FleetPlan& plan, const std::vector<FleetRowResult>& results, bool dryRun);
