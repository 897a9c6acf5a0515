/*
 * Fuzzes loading of the DC-input set's configuration file. A freshly saved file is mutated by
 * CMutator, which draws from a fixed-seed Mersenne Twister, so every run repeats the same 3000
 * inputs. Each result is written to its own file and loaded into a new CParTypeV. A load that
 * throws CPrivateException must leave the set identical to a fresh one, so loading either applies
 * the whole file or nothing. Of the loads that succeed, the 1st, 11th, 21st and so on are saved
 * and reloaded and must reproduce the same snapshot.
 */
#include "model_test_support.h"

#include "model/par_type_v.h"

#include <random>
#include <vector>

namespace {

class ConfigFuzzTest : public ModelTest {};

// Texts spliced in after the '=' of a line: empty and sign-only values, malformed decimals,
// numbers at and beyond the 32-bit limits, backslash escapes, plain text, a section header and raw
// high bytes.
const char* const kValues[] = {
    "", "-", ".", "-.", "1.", "0", "1", "2", "3", "-1", "111", "112", "30", "31", "67", "4.00.0", " 5 ", "0x10",
    "+3", "1e9", "99999999999", "-2147483648", "2147483647", "21474836.47", "-21474836.48", "105.00", "-5.00",
    "\\", "\\\\", "\\80", "\\88", "\\0d", "\\ff", "abc", "a b", "=", "[HEAD]", "\xD0", "\xFF\xFE", "\xC3\xA9",
};

// Whole lines inserted before a chosen line: section headers, two model lines, broken brackets, a
// key-less assignment, a line starting with ';' and several keys.
const char* const kLines[] = {
    "[SETTING]", "[HEAD]", "MODEL=Z9RXV", "MODEL=Z9RXM", "[", "]", "=x", ";P0=1", "P0=2", "P1=0.00", "P2=50.00",
    "P20001=111", "P7=\\86\\86",
};

class CMutator {
public:
    explicit CMutator(unsigned seed) : m_random(seed) {}

    // Applies one to four single mutations, each to the previous result, so edits can stack on the
    // same line.
    std::string Mutate(std::string text)
    {
        const int mutations = Pick(1, 4);
        for (int i = 0; i < mutations; ++i)
            text = MutateOnce(std::move(text));
        return text;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    template <typename T, std::size_t N>
    const T& PickFrom(const T (&items)[N])
    {
        // Pick is inclusive at both ends, hence N - 1 as the upper bound; for the 40 texts of
        // kValues the index runs from 0 to 39.
        return items[static_cast<std::size_t>(Pick(0, static_cast<int>(N) - 1))];
    }

    std::string RandomBytes()
    {
        // Zero to 40 bytes, each of any value from 0 to 255, so NUL, CR and LF can land inside a
        // line.
        std::string bytes(static_cast<std::size_t>(Pick(0, 40)), ' ');
        for (char& c : bytes)
            c = static_cast<char>(Pick(0, 255));
        return bytes;
    }

    std::string MutateOnce(std::string text)
    {
        std::vector<std::string> lines;
        // Splits at each CRLF, and the loop stops once pos reaches the end, so a trailing CRLF
        // adds no empty last line: "A\r\nB\r\n" gives {"A", "B"}. A lone LF stays inside its line.
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t end = text.find("\r\n", pos);
            lines.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
            pos = end == std::string::npos ? text.size() : end + 2;
        }
        // Empty text still yields one empty line, so at has a valid index and Pick never gets -1
        // as its high bound.
        if (lines.empty())
            lines.emplace_back();
        const auto at = static_cast<std::size_t>(Pick(0, static_cast<int>(lines.size()) - 1));
        // Seven edits: 0 replaces what follows the first '=' (lines without one stay as they are),
        // 1 deletes the line, 2 copies it to any position including past the end, 3 inserts a
        // kLines entry before it, 4 appends random bytes, 5 replaces it with 1 to 5000 copies of
        // one non-NUL byte, and the default cuts the whole text at a random length.
        switch (Pick(0, 6)) {
        case 0: {
            const auto equals = lines[at].find('=');
            if (equals != std::string::npos)
                lines[at] = lines[at].substr(0, equals + 1) + PickFrom(kValues);
            break;
        }
        case 1: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 2: lines.insert(lines.begin() + Pick(0, static_cast<int>(lines.size())), lines[at]); break;
        case 3: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), PickFrom(kLines)); break;
        case 4: lines[at] += RandomBytes(); break;
        case 5: lines[at] = std::string(static_cast<std::size_t>(Pick(1, 5000)), static_cast<char>(Pick(1, 255))); break;
        // Returns the raw cut without rejoining, so it can end mid-line and without the final
        // CRLF; a length of 0 gives an empty file.
        default: return text.substr(0, static_cast<std::size_t>(Pick(0, static_cast<int>(text.size()))));
        }
        // Every line, the last included, gets a CRLF, so every edit but the cut yields a file
        // ending in CRLF.
        std::string joined;
        for (const std::string& line : lines)
            joined += line + "\r\n";
        return joined;
    }

    std::mt19937 m_random;
};

TEST_F(ConfigFuzzTest, MutatedFilesEitherLoadWholeOrChangeNothing)
{
    // The unmutated file is the seed of every mutation, and freshSnapshot is what any refused load
    // must leave behind.
    CParTypeV().SaveToFile(PathOf("fresh.cfg"));
    const std::string original = ReadFile(PathOf("fresh.cfg"));
    const std::string freshSnapshot = Snapshot(CParTypeV());

    CMutator mutator(20240613);
    int loaded = 0;
    for (int iteration = 0; iteration < 3000; ++iteration) {
        // A new file each time: rewriting one file in place makes the file system flush it.
        const std::string path = PathOf("fuzz" + std::to_string(iteration) + ".cfg");
        WriteFile(path, mutator.Mutate(original));
        // A new set in each iteration, so a refusal is compared against a set nothing else has
        // touched.
        CParTypeV set;
        try {
            set.LoadFromFile(path);
            std::filesystem::remove(path);
        } catch (const CPrivateException&) {
            std::filesystem::remove(path);
            // Any partial change that a refused load left in the set fails here.
            ASSERT_EQ(Snapshot(set), freshSnapshot) << "iteration " << iteration;
            continue;
        }
        // Whatever loaded saves and loads again unchanged (checked on a sample: saving syncs the disk).
        if (++loaded % 10 != 1)
            continue;
        // Overwrites the mutated file with what the loaded set saves, then loads that file into a
        // second new set; the two snapshots must match.
        set.SaveToFile(path);
        CParTypeV again;
        ASSERT_NO_THROW(again.LoadFromFile(path)) << "iteration " << iteration;
        ASSERT_EQ(Snapshot(again), Snapshot(set)) << "iteration " << iteration;
    }
    EXPECT_GT(loaded, 100);  // the mutations leave enough files loadable to test that path
}

} // namespace
