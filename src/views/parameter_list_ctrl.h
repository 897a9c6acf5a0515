#pragma once

#include "device/observer.h"
#include "views/par_edit_windows.h"
#include "views/report_list_ctrl.h"

#include <memory>
#include <optional>
#include <vector>

class CDeviceJobs;
class CParBase;
class CWaitCursor;

// The two-column grid in which one group of a parameter set is shown and edited in place:
// captions on the left, value texts on the right. Observes its own edit object and tells its
// observers after every applied edit. With a device link each applied edit is also written to
// the device at once, by the device jobs (never on the UI thread). The grid keeps its own copy of every text it shows, so painting and
// tooltips never read a set that a worker may be filling.
class CParameterListCtrl : public CReportListCtrl, public CObserver, public CObservable {
    Q_OBJECT
public:
    explicit CParameterListCtrl(QWidget* parent);
    ~CParameterListCtrl() override;

    // The set whose items are shown (not owned); set before Refresh. Closes open editors when
    // the set changes.
    void SetParameterSet(CParBase* pSet);
    CParBase* ParameterSet() const { return m_pSet; }
    void SetGroup(int group);
    int Group() const { return m_nGroup; }
    // With a link every applied edit is written to the device by its jobs, under the protocol lock.
    void SetDeviceLink(CDeviceJobs* pJobs) { m_pDevice = pJobs; }
    // A locked list opens no editor and paints its value cells as read-only; locking closes
    // any open editor without a result.
    void SetLocked(bool locked);
    bool IsLocked() const { return m_bLocked; }
    // The next Refresh repaints every row even where nothing changed.
    void SetRewriteAll() { m_bRewriteAll = true; }

    // Brings rows and texts in line with the set, writing only what changed.
    void Refresh();
    // Removes every row (and closes any editor).
    void Clear();
    // Opens the in-place editor on row (-1: the selected row); firstChar is typed into a text
    // editor (0 for none). Does nothing when locked or no row is selected.
    // On a device-side list whose set a worker is reading, the editor opens at the next
    // OpenPendingEditor instead, with a wait cursor meanwhile.
    void OpenEditor(int row, char32_t firstChar);
    // Opens the editor that had to wait; the owner calls it once the worker is idle.
    void OpenPendingEditor();
    // Closes every editor without a result.
    void HideEditors() { m_edit.HideEditors(); }
    bool IsEditing() const { return m_edit.IsEditing(); }
    // Sets the height so that a whole number of rows shows, keeping position and width.
    void FitHeight();

    // The item id shown in a row (-1 for none).
    int ItemIdOfRow(int row) const;
    CParEditWindows& EditObject() { return m_edit; }

    // An editor result from the edit object: applied, written, and the row moved on.
    void Update(CObservable* source) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void FitColumns() override;

private:
    enum { CaptionColumn = 1, ValueColumn = 2 };

    void RefreshRow(int row, int id);
    void PaintRow(int row);
    void ApplyResult();
    void ApplyResultOnDevice();
    // Shows what the set holds now and reports the applied edit (with a rejection, if any).
    void AfterApply(const std::string& rejection);
    void MoveAndReopen(int moveCode);
    int SelectedRow() const;

    CParEditWindows m_edit;
    CParBase* m_pSet = nullptr;
    CDeviceJobs* m_pDevice = nullptr;
    struct PendingOpen {
        int row;
        char32_t firstChar;
    };
    std::optional<PendingOpen> m_pendingOpen;
    std::unique_ptr<CWaitCursor> m_pPendingWait;
    int m_nGroup = -1;
    int m_nCurrentItem = -1;
    bool m_bLocked = true;
    bool m_bRewriteAll = false;
    std::vector<int> m_kinds;  // edit kind of each row as of the last Refresh
};
