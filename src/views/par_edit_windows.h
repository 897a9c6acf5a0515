#pragma once

#include "device/observer.h"
#include "model/par_edit.h"

#include <QString>

class CEditBitmapComboBox;
class CEditComboBox;
class CEditText;
class QAbstractScrollArea;

// The edit object of one parameter list: the result carrier that the parameter set reads
// (ApplyEdit), the three in-place editors it opens through (BeginEdit), and the observer that
// turns an editor's finish into a result for the list.
class CParEditWindows : public CParEdit, public IParEditors, public CObserver, public CObservable {
public:
    CParEditWindows();
    ~CParEditWindows() override;
    CParEditWindows(const CParEditWindows&) = delete;
    CParEditWindows& operator=(const CParEditWindows&) = delete;

    // Creates the three editors, hidden, on the list's viewport with the list's font.
    void CreateEditors(QAbstractScrollArea& list);
    // Hides every editor without a result; the focus goes back to the list if an editor had it.
    void HideEditors();
    bool IsEditing() const;
    // Names the editors for assistive tools after the item being edited.
    void SetItemName(const QString& name);

    void OpenTextEditor(const CRect& cell, const std::string& text, char32_t firstChar) override;
    void OpenChoiceEditor(const CRect& cell, const std::vector<std::string>& entries, int selected) override;
    void Update(CObservable* source) override;

    CEditText* TextEditor() const { return m_pText; }
    CEditComboBox* ChoiceEditor() const { return m_pChoice; }

private:
    // Children of the list's viewport, deleted here first so that no editor reports to a dead object.
    CEditComboBox* m_pChoice = nullptr;
    CEditBitmapComboBox* m_pBitmapChoice = nullptr;
    CEditText* m_pText = nullptr;
    QAbstractScrollArea* m_pList = nullptr;
    // Set while an entry is open: each opening yields at most one result, and an editor
    // closed from outside yields none.
    bool m_bOpen = false;
};
