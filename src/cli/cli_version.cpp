/*
 * Fills the localised version template with the program name and the build's version, commit and
 * date.
 */
#include "cli/cli_version.h"

#include "cli/z9_build_info.h"
#include "text/resource_database.h"
#include "text/text_format.h"

std::string VersionText(const std::string& program)
{
    return FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_VERSION"),
                         {program, Z9_VERSION, Z9_BUILD_COMMIT, Z9_BUILD_DATE});
}
