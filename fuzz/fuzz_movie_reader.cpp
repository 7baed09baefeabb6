// SWF movies through our reader: every tag the model decodes, compressed or not. A movie
// that reads must read the same way twice; one that is refused must say why.

#include "FuzzSupport.h"

#include "movie/swf/SwfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const swf::ReadResult r = swf::ReadMovie(bytes);
    if (!r.Ok()) {
        FuzzCheck(!r.message.isEmpty(), "a refused movie without a reason");
        FuzzCheck(r.movie.tags.empty(), "a refused movie kept its tags");
        return 0;
    }
    const swf::ReadResult again = swf::ReadMovie(bytes);
    FuzzCheck(again.Ok() && again.movie.tags.size() == r.movie.tags.size(), "the same movie read differently");
    return 0;
}
