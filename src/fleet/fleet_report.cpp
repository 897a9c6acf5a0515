/*
 * Builds the contents of a fleet run's report. A summary section holds one row per result. It is
 * followed by one section per plan row listing what its download changed or, in a dry run, what
 * would change. Results are paired with plan rows by index, so both lists must come from the same
 * plan in the same order.
 */
#include "fleet/fleet_report.h"

#include "text/resource_database.h"

#include <fmt/format.h>

#include <filesystem>

namespace {

std::string Text(const char* key)
{
    return g_pResourceDatabase->GetText(key);
}

std::string RowName(const PlanRow& row)
{
    return row.strTag.empty() ? row.strPort : row.strPort + " (" + row.strTag + ")";
}

ReportSection Summary(const FleetPlan& plan, const std::vector<FleetRowResult>& results)
{
    ReportSection section{Text("IDS_FLEET_REPORT_SUMMARY"), {}};
    for (std::size_t k = 0; k < results.size(); ++k) {
        const FleetRowResult& result = results[k];
        // Gives a value such as "model · label · 12.3 s". An em dash replaces the model when none
        // was reported, and the message is appended only when there is one.
        std::string value = fmt::format("{} · {} · {:.1f} s", result.strModel.empty() ? "—" : result.strModel,
                                        FleetOutcomeLabel(result.outcome), result.dSeconds);
        if (!result.strMessage.empty())
            value += " · " + result.strMessage;
        section.rows.push_back({"", RowName(plan.rows[k]), value, false});
    }
    return section;
}

ReportSection Changes(const PlanRow& row, const FleetRowResult& result)
{
    ReportSection section{RowName(row) + " — " + row.strFile, {}};
    for (const ChangeItem& item : result.changes)
        section.rows.push_back({"P" + std::to_string(item.id), item.caption,
                                item.oldText.value_or(Text("IDS_FLEET_REPORT_NOT_READ")) + " → " + item.newText, false});
    for (const CCompareRow& difference : result.differences)
        section.rows.push_back({"P" + std::to_string(difference.nId), difference.strCaption,
                                difference.strFirst + " → " + difference.strSecond, false});
    // A section never ends empty; without items it gets one no-changes row.
    if (section.rows.empty())
        section.rows.push_back({"", Text("IDS_FLEET_REPORT_NO_CHANGES"), "", false});
    return section;
}

} // namespace

ReportContents FleetReport(const FleetPlan& plan, const std::vector<FleetRowResult>& results, bool dryRun)
{
    ReportContents report;
    report.title = Text(dryRun ? "IDS_FLEET_REPORT_TITLE_DRY_RUN" : "IDS_FLEET_REPORT_TITLE");
    // The plan's file name fills the model-code field.
    report.modelCode = std::filesystem::path(plan.strPath).filename().string();
    report.facts = {{Text("IDS_FLEET_REPORT_PLAN"), plan.strPath}, {Text("IDS_FLEET_REPORT_DATE"), DocumentTime()}};
    report.sections.push_back(Summary(plan, results));
    for (std::size_t k = 0; k < results.size(); ++k)
        report.sections.push_back(Changes(plan.rows[k], results[k]));
    return report;
}
