/*
 * Collects a parameter set into ReportContents for the report printers. BuildReport writes the
 * facts, then walks the groups from 0 until it reaches one with no items. A table group gives a
 * section with its switch and size rows plus a ReportTable of points, and any other group gives a
 * section of all its items. Values come formatted by the set, units included. DocumentTime formats
 * the present time for the documents.
 */
#include "records/report_contents.h"

#include "model/device_identification.h"
#include "model/device_type.h"
#include "model/par_base.h"
#include "model/par_compare.h"
#include "model/table_rows.h"
#include "text/iso_time.h"
#include "text/number_text.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <chrono>

namespace {

std::string Text(std::string_view key)
{
    return g_pResourceDatabase->GetText(key);
}

std::string ValueText(const CParBase& set, int id)
{
    return set.FormatValue(id, set.GetValue(id), true);
}

ReportSection SettingsSection(const CParBase& set, int group)
{
    ReportSection section{SectionName(group), {}};
    for (int index = 0; index < set.GetItemCount(group); ++index) {
        const int id = set.GetItemId(group, index);
        // Ids at or above PAR_FIRST_HEADING_ID are headings: they keep their caption but get no
        // key and no value.
        const bool heading = id >= PAR_FIRST_HEADING_ID;
        section.rows.push_back({heading ? std::string() : ItemKey(id), set.GetItemCaption(id),
                                heading ? std::string() : ValueText(set, id), heading});
    }
    return section;
}

ReportTable Table(const CParBase& set, int group)
{
    ReportTable table;
    table.title = SectionName(group);
    // The table counts as switched on only for a raw value of exactly 1.
    table.enabled = set.GetValue(set.GetItemId(group, kTableSwitchRow)) == 1;
    for (int point = 0; point < TablePointCount(set, group); ++point) {
        // Point k takes two consecutive rows after kTableFirstCellRow; for example, k = 2 uses
        // rows first + 4 and first + 5.
        const int xId = set.GetItemId(group, kTableFirstCellRow + 2 * point);
        const int yId = set.GetItemId(group, kTableFirstCellRow + 2 * point + 1);
        // Raw values are divided by 10000 for the curve, so a raw 250000 becomes 25.0, while texts
        // keep the set's own formatting.
        table.points.emplace_back(set.GetValue(xId) / 10000.0, set.GetValue(yId) / 10000.0);
        table.texts.emplace_back(ValueText(set, xId), ValueText(set, yId));
    }
    return table;
}

// The switch and point count of a table group, which the lists show above its points.
ReportSection TableHeadSection(const CParBase& set, int group)
{
    ReportSection section{SectionName(group), {}};
    for (int row : {kTableSwitchRow, kTableSizeRow}) {
        const int id = set.GetItemId(group, row);
        section.rows.push_back({ItemKey(id), set.GetItemCaption(id), ValueText(set, id), false});
    }
    return section;
}

}  // namespace

ReportContents BuildReport(const CParBase& set, const ReportSource& source)
{
    ReportContents report;
    report.title = Text("IDS_REPORT_TITLE");
    // The model fact is written only when the device sent no identification. It shows the model
    // name if that name starts with the code, and otherwise the code and the name joined by a
    // dash.
    report.modelCode = ReportedModelCode(set);
    // The model's name starts with its plain code; a "-2" code is named as well.
    const std::string name = CDeviceType::ModelNameForId(set.DeviceId());
    // The device's identification names the model already.
    if (source.identification.empty())
        report.facts.emplace_back(Text("IDS_REPORT_MODEL"), name.starts_with(report.modelCode) ? name : report.modelCode + " — " + name);
    else
        report.facts.emplace_back(Text("IDS_REPORT_DEVICE"), source.identification);
    // The port fact and the file fact exclude each other: a set with a port names the port, and
    // any other set names its file.
    if (!source.port.empty())
        report.facts.emplace_back(Text("IDS_REPORT_PORT"), source.port);
    // The device side has no file; a file side without a known name says so.
    if (source.port.empty())
        report.facts.emplace_back(Text("IDS_REPORT_FILE"), source.fileName.empty() ? Text("IDS_REPORT_NO_FILE") : source.fileName);
    report.facts.emplace_back(Text("IDS_REPORT_DATE"), source.time);
    // Groups are read from 0 up to the first group that has no items.
    for (int group = 0; set.GetItemCount(group) > 0; ++group) {
        if (IsTableGroup(group)) {
            report.sections.push_back(TableHeadSection(set, group));
            report.tables.push_back(Table(set, group));
        } else {
            report.sections.push_back(SettingsSection(set, group));
        }
    }
    return report;
}

std::string DocumentTime()
{
    // From "2026-12-14T19:05:00.123+09:00".
    const std::string iso = IsoLocalTime(std::chrono::system_clock::now());
    // Keeps characters 0–9 (the date) and 11–18 (the time), dropping the T and the milliseconds,
    // then everything from position 23 on, which is the offset. This depends on exactly three
    // fraction digits.
    return iso.substr(0, 10) + " " + iso.substr(11, 8) + " " + iso.substr(23);
}
