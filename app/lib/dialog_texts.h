// The dialog's control ids and its own texts. Chinese texts are GBK bytes.
#pragma once

namespace kelvorn {

inline constexpr int kIdExit = 1;
inline constexpr int kIdAnalyze = 1000;
inline constexpr int kIdDataDirectory = 1001;
inline constexpr int kIdFolderEdit = 1002;
inline constexpr int kIdLastPdbId = 1006;
inline constexpr int kIdApplicationIcon = 128;

namespace texts {
inline constexpr const char* kCaption = "MERIDALE-Simple";
inline constexpr const char* kExit = "Exit";
inline constexpr const char* kAnalyze = "Analyze";
inline constexpr const char* kDataDirectory = "Data directory";
inline constexpr const char* kLastPdbIdLabel = "Last PDBID";
// E:\科研\学校类项目\蛋白质\data
inline constexpr const char* kDefaultFolder =
    "E:\\\xBF\xC6\xD1\xD0\\\xD1\xA7\xD0\xA3\xC0\xE0\xCF\xEE\xC4\xBF\\\xB5\xB0\xB0\xD7\xD6\xCA\\data";
inline constexpr const char* kSearchFailed = "\xCB\xD1\xCB\xF7\xCA\xA7\xB0\xDC!";          // 搜索失败!
inline constexpr const char* kFolderMissing = "\xCE\xC4\xBC\xFE\xBC\xD0\xB2\xBB\xB4\xE6\xD4\xDA";  // 文件夹不存在
inline constexpr const char* kChooseFolder = "\xC7\xEB\xD1\xA1\xD4\xF1\xCE\xC4\xBC\xFE\xBC\xD0";   // 请选择文件夹
inline constexpr const char* kOk = "OK";
// After "OK", when a sub-folder could not be listed and its files were left out.
inline constexpr const char* kNotEverySearched = "finished, but not every folder could be searched";
}  // namespace texts

// Output files of the batch, opened by their bare names in the current working directory.
inline constexpr const char* kBadFileName = "bad_file.txt";
inline constexpr const char* kResultsName = "Results.txt";
inline constexpr const char* kPairsName = "Pairs.txt";

}  // namespace kelvorn
