#pragma once

#include <string>
#include <vector>

// A rectangle in list coordinates.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The in-place editors of a parameter list. The GUI implements them; the parameter set
// decides which one opens and with what (CParBase::BeginEdit).
class IParEditors {
public:
    virtual ~IParEditors() = default;

    // Hides the drop-down; shows the text editor exactly on cell with text, all of it selected
    // and focused; a firstChar other than 0 is then typed into it.
    virtual void OpenTextEditor(const CRect& cell, const std::string& text, char32_t firstChar) = 0;

    // Hides the text editor; shows the drop-down on cell with entries, selects entry
    // selected (-1 for none), opens its list and focuses it.
    virtual void OpenChoiceEditor(const CRect& cell, const std::vector<std::string>& entries, int selected) = 0;
};

// Carries an in-place editor's result from the list to the parameter set (ApplyEdit).
class CParEdit {
public:
    enum { ResultNone = 0, ResultChoice = 1, ResultText = 2 };
    enum { MoveStay = 0, MoveNext = 1, MovePrevious = 2 };

    explicit CParEdit(IParEditors* pEditors = nullptr) : m_pEditors(pEditors) {}
    virtual ~CParEdit() = default;

    IParEditors* Editors() const { return m_pEditors; }
    void SetEditors(IParEditors* pEditors) { m_pEditors = pEditors; }

    int Result = ResultNone;
    int ChoiceIndex = 0;
    std::string Text;
    int MoveCode = MoveStay;
    CRect CellRect;

private:
    IParEditors* m_pEditors;  // not owned
};
