/*
 * Converts a LoopCertificate to and from its JSON record, and keeps the certificate settings in
 * the per-user settings store. The writer and the reader must agree on every key. The reader
 * treats most text fields as optional but requires number, device, range, tolerance, as_found and
 * as_left, so a missing one throws. Optional numbers are written as null and read back as none
 * when the value is not a number. The settings keep the reference instruments as one JSON array
 * text.
 */
#include "records/certificate_record.h"

#include "platform/user_settings.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

using nlohmann::json;

namespace {

// Written into every record and checked first by the reader, which rejects any record without it.
constexpr const char* kFormat = "z9rcfg-loop-check";
constexpr const char* kSection = "Records";

json Optional(const std::optional<double>& value)
{
    return value ? json(*value) : json(nullptr);
}

std::optional<double> OptionalNumber(const json& value)
{
    // Anything but a number, such as null or text, reads as none.
    return value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
}

json ReferenceJson(const ReferenceInstrument& r)
{
    return {{"name", r.name},     {"serial", r.serial}, {"certificate", r.certificate},
            {"issuer", r.issuer}, {"due", r.due},       {"percent_of_reading", Optional(r.percentOfReading)},
            {"in_unit", Optional(r.inUnit)}, {"coverage", r.coverage}};
}

ReferenceInstrument ReferenceFromJson(const json& j)
{
    ReferenceInstrument r;
    // value() throws a json type_error when j is not an object or a stored field has the wrong
    // type; inside CertificateFromRecord that becomes a runtime_error.
    r.name = j.value("name", "");
    r.serial = j.value("serial", "");
    r.certificate = j.value("certificate", "");
    r.issuer = j.value("issuer", "");
    r.due = j.value("due", "");
    r.percentOfReading = OptionalNumber(j.value("percent_of_reading", json()));
    r.inUnit = OptionalNumber(j.value("in_unit", json()));
    // A missing coverage reads as 2, the same as the struct's own default.
    r.coverage = j.value("coverage", 2.0);
    return r;
}

json PointsJson(const std::vector<LoopCheckPoint>& points)
{
    json list = json::array();
    for (const LoopCheckPoint& p : points)
        list.push_back({{"percent", p.percent}, {"expected", p.expected}, {"reading", Optional(p.reading)},
                        {"error", p.error}, {"within_tolerance", p.pass}});
    return list;
}

std::vector<LoopCheckPoint> PointsFromJson(const json& list)
{
    std::vector<LoopCheckPoint> points;
    for (const json& p : list)
        points.push_back({p.at("percent").get<int>(), p.at("expected").get<double>(), OptionalNumber(p.at("reading")),
                          p.at("error").get<double>(), p.at("within_tolerance").get<bool>()});
    return points;
}

const char* RuleWord(DecisionRule rule)
{
    return rule == DecisionRule::GuardBand ? "guard-band" : "simple";
}

DecisionRule RuleFromWord(const std::string& word)
{
    // Any other word, including an empty or unknown one, gives Simple.
    return word == "guard-band" ? DecisionRule::GuardBand : DecisionRule::Simple;
}

}  // namespace

std::string CertificateRecordText(const LoopCertificate& c)
{
    // The channel is written 1-based. as_left is written as null rather than left out, because the
    // reader looks it up with at() and would throw on a missing key.
    const json record{
        {"format", kFormat},
        {"program", c.program},
        {"number", c.number},
        {"organisation", c.organisation},
        {"site", c.site},
        {"device", {{"model", c.model}, {"version", c.version}, {"tag", c.tag}, {"serial", c.serial},
                    {"input", c.inputSetup}, {"port", c.port}, {"channel", c.channel + 1}}},
        {"range", {{"low", c.range.low}, {"high", c.range.high}, {"unit", c.range.unit}}},
        {"tolerance_percent_of_span", c.tolerance},
        {"decision_rule", RuleWord(c.rule)},
        {"reference", ReferenceJson(c.reference)},
        {"ambient", c.ambient},
        {"performed_by", c.technician},
        {"approved_by", c.approver},
        {"issued", c.time},
        {"first_calibration", c.firstCalibration},
        {"as_found", {{"time", c.foundTime}, {"points", PointsJson(c.asFound)}}},
        {"as_left", c.asLeft ? json{{"time", c.leftTime}, {"points", PointsJson(*c.asLeft)}} : json(nullptr)},
    };
    // dump(2) indents by two spaces, and the newline ends the file's last line.
    return record.dump(2) + "\n";
}

LoopCertificate CertificateFromRecord(const std::string& text)
{
    try {
        const json record = json::parse(text);
        // Any other JSON is rejected before a single field is read.
        if (record.value("format", "") != kFormat)
            throw std::runtime_error("not a loop-check record");
        LoopCertificate c;
        c.program = record.value("program", "");
        c.number = record.at("number").get<std::string>();
        c.organisation = record.value("organisation", "");
        c.site = record.value("site", "");
        const json& device = record.at("device");
        c.model = device.value("model", "");
        c.version = device.value("version", "");
        c.tag = device.value("tag", "");
        c.serial = device.value("serial", "");
        c.inputSetup = device.value("input", "");
        c.port = device.value("port", "");
        // Converts the 1-based channel back to 0-based; a missing channel reads as the first.
        c.channel = device.value("channel", 1) - 1;
        const json& range = record.at("range");
        // low and high are required, while unit falls back to empty.
        c.range = {range.at("low").get<double>(), range.at("high").get<double>(), range.value("unit", "")};
        c.tolerance = record.at("tolerance_percent_of_span").get<double>();
        c.rule = RuleFromWord(record.value("decision_rule", ""));
        c.reference = ReferenceFromJson(record.value("reference", json::object()));
        c.ambient = record.value("ambient", "");
        c.technician = record.value("performed_by", "");
        c.approver = record.value("approved_by", "");
        c.time = record.value("issued", "");
        c.firstCalibration = record.value("first_calibration", false);
        c.foundTime = record.at("as_found").value("time", "");
        c.asFound = PointsFromJson(record.at("as_found").at("points"));
        // as_left must be present. Null means no adjustment was made, and leftTime then stays
        // empty.
        if (const json& left = record.at("as_left"); !left.is_null()) {
            c.leftTime = left.value("time", "");
            c.asLeft = PointsFromJson(left.at("points"));
        }
        return c;
    } catch (const json::exception& error) {
        throw std::runtime_error(std::string("not a loop-check record: ") + error.what());
    }
}

CertificateSettings LoadCertificateSettings(const IUserSettings& settings)
{
    CertificateSettings values;
    values.organisation = settings.GetProfileString(kSection, "Organisation", "");
    values.site = settings.GetProfileString(kSection, "Site", "");
    values.prefix = settings.GetProfileString(kSection, "CertificatePrefix", "");
    values.rule = RuleFromWord(settings.GetProfileString(kSection, "DecisionRule", ""));
    values.approver = settings.GetProfileString(kSection, "Approver", "");
    // -1 means that no reference is chosen.
    values.chosenReference = settings.GetProfileInt(kSection, "Reference", -1);
    // A list spoilt by hand reads as none rather than stopping the check.
    const json list = json::parse(settings.GetProfileString(kSection, "References", "[]"), nullptr, false);
    if (list.is_array())
        for (const json& item : list)
            if (item.is_object())
                values.references.push_back(ReferenceFromJson(item));
    // An index past the end of the list, for example after entries were dropped, falls back to
    // none.
    if (values.chosenReference >= static_cast<int>(values.references.size()))
        values.chosenReference = -1;
    return values;
}

void SaveCertificateSettings(IUserSettings& settings, const CertificateSettings& values)
{
    settings.WriteProfileString(kSection, "Organisation", values.organisation);
    settings.WriteProfileString(kSection, "Site", values.site);
    settings.WriteProfileString(kSection, "CertificatePrefix", values.prefix);
    settings.WriteProfileString(kSection, "DecisionRule", RuleWord(values.rule));
    settings.WriteProfileString(kSection, "Approver", values.approver);
    settings.WriteProfileInt(kSection, "Reference", values.chosenReference);
    json list = json::array();
    for (const ReferenceInstrument& reference : values.references)
        list.push_back(ReferenceJson(reference));
    // The whole list is written again each time as one compact JSON text.
    settings.WriteProfileString(kSection, "References", list.dump());
}
