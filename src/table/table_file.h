#pragma once

#include <istream>
#include <string>
#include <vector>

// A linearisation table as a text file: "{", one "X, Y" line per point in
// percent with two decimals, "}". Points are held in fixed-point units.
class CTableFile {
public:
    static constexpr int kMaxPoints = 111;
    static constexpr int kMinPoints = 2;
    static constexpr int kLowest = -50000;     // -5.00 %
    static constexpr int kHighest = 1050000;   // 105.00 %

    // Why Read passed over a line that was neither blank nor a comment.
    enum class SkipReason { BeforeTable, NoComma, NotANumber, AfterTable };
    struct CSkippedLine {
        int nLine;  // from 1
        SkipReason reason;
        bool operator==(const CSkippedLine&) const = default;
    };

    virtual ~CTableFile() = default;

    // Replaces the points with those of the file; throws the reader's message, or the refusal
    // of ReadRegularFile (kMaxTableFileBytes).
    void Read(const std::string& path);
    // The file's text as Write writes it.
    std::string Text() const;
    // Writes the points with CR LF line ends through WriteFileAtomically; throws "IDS_TFE_MSG01"
    // when the file cannot be created or is refused, "IDS_TFE_MSG02" when writing it fails,
    // with the reason on a line of its own.
    void Write(const std::string& path) const;

    std::vector<double> X;
    std::vector<double> Y;
    std::vector<CSkippedLine> Skipped;  // of the last Read, in file order

private:
    // Records the lines after the table's end, which the reader leaves unread.
    void SkipRest(std::istream& file, int number);
};
