// The topic list "temy.dat" with the given bytes, as the topics window and the naming of a
// new topic read it.

#include "common/errors.h"
#include "common/file_names.h"
#include "content/topics.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    enterScratchFolder();
    const QByteArray bytes = bytesOf(data, size);
    writeScratchFile(Files::Topics, bytes);

    requireStableRecords<tema>(bytes);
    try {
        const std::vector<tema> topics = readTopics();
        fuzzRequire(qint64(topics.size()) == qint64(size) / tema::Size,
                    "list read with another count");
        fuzzRequire(topicNames(topics).size() == qsizetype(topics.size()), "names lost");
        const qint32 number = nextTopicNumber(topics);
        fuzzRequire(number > 0, "new topic number not positive");
        for (const tema& t : topics) {
            fuzzRequire(t.fileNumber != number, "new topic takes an entry's number");
            fuzzRequire(t.fileName.compare(topicFileName(number), Qt::CaseInsensitive) != 0,
                        "new topic takes an entry's file");
            try {
                const QString file = topicFileOf(topics, t.topicName);
                // Only a plain "dannye<N>.dat" is ever opened: nothing outside the data folder.
                fuzzRequire(isTopicFileName(file) && !file.contains(u'/'),
                            "topic file of a foreign name");
            } catch (const AppError&) {
            }
        }
    } catch (const AppError&) {
    }
    return 0;
}
