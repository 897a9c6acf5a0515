/*
 * Runs a download plan in parallel workers, one row each. Each row gets a CRowRun that owns a
 * CFleetDevice and a CTaggingSink. The sink stamps the row's tag on change-log entries and keeps
 * the download's items for the result. A row is identified and checked before writing, then either
 * compared (dry run) or downloaded and verified. Any step can end the row by throwing a RowEnd or
 * letting a device exception through, and Run turns both into an outcome and message.
 */
#include "fleet/fleet_download.h"

#include "device/comm_interface.h"
#include "fleet/fleet_device.h"
#include "model/par_base.h"
#include "model/status_bits.h"
#include "device/change_sink.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <algorithm>

namespace {

// Passes a row's writes on with its tag, and keeps what its download changed.
class CTaggingSink : public IChangeSink {
public:
    CTaggingSink(std::shared_ptr<IChangeSink> next, std::string tag) : m_pNext(std::move(next)), m_strTag(std::move(tag)) {}

    // Every entry gets the tag. A Download entry's items replace any kept before, so the row's
    // last download wins.
    void Record(ChangeEntry entry) override
    {
        entry.tag = m_strTag;
        if (entry.kind == ChangeKind::Download)
            m_changes = entry.items;
        if (m_pNext)
            m_pNext->Record(std::move(entry));
    }
    const std::vector<ChangeItem>& Changes() const { return m_changes; }

private:
    std::shared_ptr<IChangeSink> m_pNext;
    std::string m_strTag;
    std::vector<ChangeItem> m_changes;
};

// A row's end that is not Done, with its reason.
struct RowEnd {
    FleetOutcome outcome;
    std::string strMessage;
};

std::string Message(const char* key, std::initializer_list<std::string_view> inserts)
{
    return FormatInserts(g_pResourceDatabase->GetMessageText(key), inserts);
}

int CountDiffering(const std::vector<CCompareRow>& rows)
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const CCompareRow& r) { return r.bDiffers; }));
}

std::vector<CCompareRow> Differing(std::vector<CCompareRow> rows)
{
    std::erase_if(rows, [](const CCompareRow& r) { return !r.bDiffers; });
    return rows;
}

class CRowRun {
public:
    CRowRun(const PlanRow& row, bool dryRun, const FleetRunOptions& options, std::size_t index)
        : m_row(row), m_bDryRun(dryRun), m_options(options), m_nIndex(index),
          m_pSink(std::make_shared<CTaggingSink>(options.changeSink, row.strTag)),
          m_device(row.strPort, options.lineFactory, options.Stop(), m_pSink)
    {
    }

    void Run(FleetRowResult& result)
    {
        try {
            Identify(result);
            CheckBeforeWriting();
            if (m_bDryRun)
                return Compare(result);
            Download();
            Verify();
            result.outcome = FleetOutcome::Done;
        } catch (const RowEnd& end) {
            result.outcome = end.outcome;
            result.strMessage = end.strMessage;
        } catch (const CPrivateException& failure) {
            // CFleetStopped is a CPrivateException, so a stop mid-row lands here and becomes
            // Interrupted. Any other failure caught while the stop is set also counts as
            // Interrupted.
            result.outcome = m_options.Stop() ? FleetOutcome::Interrupted : FleetOutcome::Failed;
            result.strMessage = failure.m_strMessage;
        }
        // Reached after the write path and after any caught end. A dry run returns from inside the
        // try before it.
        result.changes = m_pSink->Changes();
    }

private:
    void Identify(FleetRowResult& result)
    {
        m_options.Tell(m_nIndex, FleetPhase::Identifying);
        const PortState state = m_device.Identify();
        if (state != PortState::Answering)
            throw RowEnd{FleetOutcome::Failed, PortStateLabel(state) + ": " + m_device.Message()};
        result.strModel = m_device.ModelCode();
    }

    // The port names may have shifted since the plan was made: what answers is checked first.
    void CheckBeforeWriting()
    {
        const CParBase& found = m_device.Device().Parameters();
        if (found.DeviceId() != m_row.pModel->DeviceId())
            throw RowEnd{FleetOutcome::Refused,
                         Message("IDS_FLEET_OTHER_MODEL", {m_row.strPort, m_device.ModelCode(), m_row.strModel})};
        // The write-lock bit counts if it is set in either of the first two status words.
        if (((found.GetStatus(0) | found.GetStatus(1)) & kStatusWriteLock) != 0)
            throw RowEnd{FleetOutcome::Refused, Message("IDS_CLI_WRITE_LOCKED", {m_row.strPort})};
        // Reading is needed only to check an expected fingerprint or to compare in a dry run. For
        // example, a real run without expect goes straight to Download, and a dry run without
        // expect reads but checks nothing here.
        if (m_row.strExpect.empty() && !m_bDryRun)
            return;
        Read(FleetPhase::Reading);
        if (!m_row.strExpect.empty() && SettingsFingerprint(m_device.Device().Parameters()) != m_row.strExpect)
            throw RowEnd{FleetOutcome::Refused, Message("IDS_FLEET_OTHER_FINGERPRINT", {m_row.strPort})};
    }

    void Read(FleetPhase phase)
    {
        m_options.Tell(m_nIndex, phase);
        m_device.Upload();
    }

    void Compare(FleetRowResult& result)
    {
        result.differences = Differing(CompareSets(m_device.Device().Parameters(), *m_row.pSet));
        result.outcome = result.differences.empty() ? FleetOutcome::Unchanged : FleetOutcome::Differs;
    }

    void Download()
    {
        // A stop that came during reading ends the row here, so no write begins after it.
        m_device.CheckStop();
        m_options.Tell(m_nIndex, FleetPhase::Writing);
        m_device.Device().DownloadAll(*m_row.pSet);
    }

    void Verify()
    {
        Read(FleetPhase::Verifying);
        // Compares the read-back against the file's set. For example, 3 differing parameters fail
        // the row with "3" in the message.
        const int differing = CountDiffering(CompareSets(m_device.Device().Parameters(), *m_row.pSet));
        if (differing > 0)
            throw RowEnd{FleetOutcome::Failed, Message("IDS_FLEET_VERIFY_DIFFERS", {std::to_string(differing)})};
    }

    const PlanRow& m_row;
    bool m_bDryRun;
    const FleetRunOptions& m_options;
    std::size_t m_nIndex;
    // Declared before m_device because the device's constructor takes this sink, so it must be
    // constructed first.
    std::shared_ptr<CTaggingSink> m_pSink;
    CFleetDevice m_device;
};

} // namespace

// Indexed by the enum's value, so the order of both arrays must match FleetOutcome's declaration,
// Done first and Interrupted last.
const char* FleetOutcomeWord(FleetOutcome outcome)
{
    static constexpr const char* kWords[] = {"done", "unchanged", "differs", "refused", "failed", "interrupted"};
    return kWords[static_cast<int>(outcome)];
}

std::string FleetOutcomeLabel(FleetOutcome outcome)
{
    static constexpr const char* kKeys[] = {"IDS_FLEET_RESULT_DONE",    "IDS_FLEET_RESULT_UNCHANGED",
                                            "IDS_FLEET_RESULT_DIFFERS", "IDS_FLEET_RESULT_REFUSED",
                                            "IDS_FLEET_RESULT_FAILED",  "IDS_FLEET_RESULT_INTERRUPTED"};
    return g_pResourceDatabase->GetText(kKeys[static_cast<int>(outcome)]);
}

// Done, Unchanged and Differs leave nothing for a retry.
bool NeedsRetry(FleetOutcome outcome)
{
    return outcome == FleetOutcome::Refused || outcome == FleetOutcome::Failed || outcome == FleetOutcome::Interrupted;
}

std::vector<FleetRowResult> RunPlan(const FleetPlan& plan, bool dryRun, const FleetRunOptions& options)
{
    // Sized up front so each worker writes only its own slot k.
    std::vector<FleetRowResult> results(plan.rows.size());
    RunInParallel(plan.rows.size(), options.nJobs, [&](std::size_t k) {
        const auto start = std::chrono::steady_clock::now();
        // A row not started before the stop keeps the default Interrupted outcome with no model.
        // It still gets its time and an Ended phase like every other row.
        if (!options.Stop()) {
            CRowRun run(plan.rows[k], dryRun, options, k);
            run.Run(results[k]);
        }
        results[k].dSeconds = SecondsSince(start);
        options.Tell(k, FleetPhase::Ended);
    });
    return results;
}
