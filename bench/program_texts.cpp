/*
 * Loads English texts and turns a stored exception into report text: its what(), or fixed words
 * when it is null or non-standard.
 */
#include "program_texts.h"

#include "text/resource_database.h"

void LoadEnglishTexts()
{
    g_pResourceDatabase->Load("English.lng");
}

std::string DescribeError(const std::exception_ptr& error)
{
    if (!error)
        return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}
