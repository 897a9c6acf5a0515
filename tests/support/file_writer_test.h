#pragma once

#include "platform/atomic_file.h"
#include "scratch_dir.h"
#include "text/resource_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

// Tests of the file writer: files put into the scratch folder, and what a write refused.
class FileWriterTest : public ScratchDirTest {
protected:
    static void SetUpTestSuite()
    {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
    }

    std::filesystem::path Put(const char* name, const std::string& text) const
    {
        const std::filesystem::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::size_t EntriesIn(const std::filesystem::path& directory)
    {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(directory), std::filesystem::directory_iterator()));
    }
    // Why a write of text to path failed; nothing when it went through.
    static std::optional<CFileWriteError> Failure(const std::filesystem::path& path, const std::string& text)
    {
        try {
            WriteFileAtomically(path.string(), text);
        } catch (const CFileWriteError& error) {
            return error;
        }
        return std::nullopt;
    }
    // Whether a write of text to path failed, and if so whether the previous file was kept.
    static std::optional<bool> FailureKeptPrevious(const std::filesystem::path& path, const std::string& text)
    {
        const auto failure = Failure(path, text);
        return failure ? std::optional<bool>(failure->PreviousKept()) : std::nullopt;
    }
};
