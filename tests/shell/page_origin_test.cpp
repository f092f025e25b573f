/*
 * Checks the link that forExternalOpening returns for a given one, by running a table of input and
 * expected URLs through it.
 */
#include "pages/page_origin.h"

#include <gtest/gtest.h>

namespace pellix::shell {
namespace {

// Field names match whatever their case or escaping: %61ttach decodes to attach and is dropped,
// while CC stays as cc.
TEST(ExternalOpening, MailLinksKeepOnlyAddressesAndMessageFields) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {
             // With its only field dropped, the link must lose the question mark too.
             Case{"mailto:a@b.example?attach=/etc/passwd", "mailto:a@b.example"},
             Case{"mailto:a@b.example?subject=Hi%20there&Attachment=%2Fetc%2Fshadow&body=x%26y",
                  "mailto:a@b.example?subject=Hi%20there&body=x%26y"},
             Case{"MAILTO:a@b.example,c@d.example?CC=e@f.example&%61ttach=/x&bcc=g@h.example",
                  "mailto:a@b.example,c@d.example?cc=e@f.example&bcc=g@h.example"},
             Case{"mailto:a@b.example#attach=/x", "mailto:a@b.example"},
             // Other links are handed over as they are.
             Case{"https://example.org/p?attach=/etc/passwd#top",
                  "https://example.org/p?attach=/etc/passwd#top"},
         }) {
        // Comparing the encoded form keeps %26 distinct from a bare ampersand, which would split
        // the body x%26y in two.
        EXPECT_EQ(forExternalOpening(QUrl(QString::fromLatin1(c.in)))
                      .toString(QUrl::FullyEncoded)
                      .toStdString(),
                  c.out)
            << c.in;
    }
}

}  // namespace
}  // namespace pellix::shell
