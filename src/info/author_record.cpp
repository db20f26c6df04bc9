/*
 * Lays out the author record as three short texts, each a length byte followed by its capacity: at
 * 0, 41 and 82, ending at 82 + 1 + 255 = 338.
 */
#include "info/author_record.h"

#include "common/file_names.h"
#include "common/record_file.h"
#include "common/short_text.h"

namespace
{
constexpr int AuthorAt = 0;
constexpr int SchoolAt = AuthorAt + 1 + avtor::AuthorCapacity;
constexpr int TopicAt = SchoolAt + 1 + avtor::SchoolCapacity;
// Compilation fails if the offsets and capacities stop adding up to Size.
static_assert(TopicAt + 1 + avtor::TopicCapacity == avtor::Size);
} // namespace

QByteArray avtor::encode() const
{
    QByteArray record(Size, '\0');
    putShortText(record.data() + AuthorAt, AuthorCapacity, author);
    putShortText(record.data() + SchoolAt, SchoolCapacity, school);
    putShortText(record.data() + TopicAt, TopicCapacity, topic);
    return record;
}

void writeAuthorRecord(const avtor& record)
{
    replaceFileContents(Files::Author, record.encode());
}
