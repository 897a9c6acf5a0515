#pragma once

#include "device/observer.h"
#include "model/par_edit.h"
#include "views/edit_bitmap_combo_box.h"
#include "views/edit_text.h"

#include <QPointer>
#include <QString>

#include <array>

class QAbstractScrollArea;
class QWidget;

// The edit object of one parameter list: the result carrier that the parameter set reads
// (ApplyEdit), the three in-place editors it opens through (BeginEdit), and the observer that
// turns an editor's finish into a result for the list.
class CParEditWindows : public CParEdit, public IParEditors, public CObserver, public CObservable {
public:
    CParEditWindows();
    ~CParEditWindows() override;
    CParEditWindows(const CParEditWindows&) = delete;
    CParEditWindows& operator=(const CParEditWindows&) = delete;

    // Creates the three editors, hidden, beside the list with the list's font.
    void CreateEditors(QAbstractScrollArea& list);
    // Hides every editor without a result; the focus goes back to the list if an editor had it.
    void HideEditors();
    bool IsEditing() const;
    // Names the editors and the drop-downs' lists for assistive tools after the item being edited.
    void SetItemName(const QString& name);

    void OpenTextEditor(const CRect& cell, const std::string& text, char32_t firstChar) override;
    void OpenChoiceEditor(const CRect& cell, const std::vector<std::string>& entries, int selected) override;
    void Update(CObservable* source) override;

    CEditText* TextEditor() const { return m_pText; }
    CEditComboBox* ChoiceEditor() const { return m_pChoice; }

private:
    std::array<QWidget*, 3> Editors() const;

    // Children of the list's parent, deleted here unless the parent went first.
    QPointer<CEditComboBox> m_pChoice;
    QPointer<CEditBitmapComboBox> m_pBitmapChoice;
    QPointer<CEditText> m_pText;
    QAbstractScrollArea* m_pList = nullptr;
    // Set while an entry is open: each opening yields at most one result, and an editor
    // closed from outside yields none.
    bool m_bOpen = false;
};
