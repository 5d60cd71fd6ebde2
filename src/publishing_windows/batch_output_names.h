#pragma once

#include <set>
#include <string>
#include <vector>

// Names the outputs of a folder batch: each goes beside its article into the service's folder, named by the
// title the service left and with the article's extension. A title is made fit for a name (no separators,
// no control characters, no leading dots, at most 255 bytes on disk); one that leaves nothing gives way to
// the article's own name. No output takes the path of an article of the batch or of an earlier output.
class BatchOutputNames {
public:
    explicit BatchOutputNames(const std::vector<std::string>& articles);

    std::string outputPath(const std::string& article, const std::string& serviceFolder,
                           const std::string& title);

private:
    std::set<std::string> taken_;
};

// The title as a file name stem: sanitized, without control characters, leading dots and outer spaces.
std::string fileStemOfTitle(const std::string& title);
