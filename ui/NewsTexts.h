#pragma once

#include "core/ScrambledText.h"

// The news feed's texts that are kept scrambled in the binary: where the news
// lives, what the news document looks like, and the type keywords that the feed,
// the notices panel and the editor agree on.
namespace NewsTexts
{
    // The request address is this base followed by the product id and ".qmn".
    inline constexpr vorel::ScrambledText serverBaseAddress { "https://www.quillmoor-audio.com/news/" };

    // Only addresses on this site are ever opened from a notice.
    inline constexpr vorel::ScrambledText makerSiteAddress { "https://www.quillmoor-audio.com/" };
    inline constexpr vorel::ScrambledText accountPageAddress { "https://www.quillmoor-audio.com/account/?source=pni" };

    // The news document: one element with this tag, the published version and a type text.
    inline constexpr vorel::ScrambledText documentTag { "QUILLMOOR_NEWSFILE" };
    inline constexpr vorel::ScrambledText versionAttribute { "version" };
    inline constexpr vorel::ScrambledText typeAttribute { "typ" };

    // A type holding this keyword announces an update: it raises the new-notice
    // flag and shows the download icon.
    inline constexpr vorel::ScrambledText updateKeyword { "update" };
    // A type holding this keyword says there is nothing to tell (the panel's
    // placeholder entries): it shows the blank face.
    inline constexpr vorel::ScrambledText quietKeyword { "nonews" };

    static_assert (documentTag.length() == 18);
    static_assert (versionAttribute.length() == 7);
    static_assert (typeAttribute.length() == 3);
    static_assert (updateKeyword.length() == 6);
    static_assert (quietKeyword.length() == 6);
}
