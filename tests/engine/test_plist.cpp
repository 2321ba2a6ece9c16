// Property lists and the file layer: what the save files rely on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/Harness.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

using testing_support::readBytes;


// Writes past FileUtils on purpose, so tests can plant damaged or foreign content. Binary mode
// keeps the bytes unchanged, old content is replaced, and the stream closes on return, so the file
// can be read straight away.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Counts lines, not occurrences: a line that holds the needle twice still adds 1.
size_t countLinesContaining(const std::string& needle) {
    size_t n = 0;
    for (const std::string& line : engine::logLines()) n += line.find(needle) != std::string::npos;
    return n;
}

// Gives each test a folder of its own. The FileUtils instance and the log are shared by the whole
// process, so SetUp clears the log and any write fault left behind, and TearDown resets what a
// test may have changed.
class PlistFiles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::clearLogLines();
        // The counter is static because each test gets a new fixture object. Together with the
        // process id it keeps folders apart both within one run and between runs going on at once.
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("plist-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(dir_);
        files().setWriteFault(FileUtils::WriteFault::None);
        savedSearchPaths_ = files().getSearchPaths();
    }
    void TearDown() override {
        files().setWriteFault(FileUtils::WriteFault::None);
        files().setSearchPaths(savedSearchPaths_);
        // With an error code passed in, a folder that cannot be removed does not throw out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static FileUtils& files() { return FileUtils::getInstance(); }
    // Only builds the name; nothing is created, so tests can use it for files that must not exist.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::vector<std::string> savedSearchPaths_;
};

// Everything the game stores: texts that need escaping, Japanese names,
// counters scrambled into odd bytes, nested lists and numbers of every kind.
ValueMap richMap() {
    // Lists and maps are nested in each other, and both also occur empty, so writer and reader
    // have to recurse both ways and keep an empty container from vanishing.
    ValueMap nested{{"depth", Value(-25)}, {"name", Value("地下二十五階")}, {"empty", Value(ValueMap{})}};
    ValueVector list{Value("0,0,10,12"), Value(7), Value(0.25), Value(true), Value(ValueVector{}),
                     Value(ValueVector{Value("inner"), Value(ValueMap{{"k", Value("v")}})})};
    // Several texts are ones an XML reader may easily alter: padding and blanks can be trimmed,
    // and "\r\n" is normally turned into "\n". The control characters are not allowed in XML 1.0
    // at all, and the high bytes are not valid UTF-8.
    return ValueMap{
        {"markup", Value("<b>Sword & \"Shield\" 'x'</b> a > b")},
        {"japanese", Value("ダンジョンの宝箱を開けた！")},
        {"lineEnds", Value("one\r\ntwo\nthree\rfour\tfive")},
        {"padded", Value("  spaced out  ")},
        {"blank", Value("   ")},
        {"empty", Value("")},
        {"controls", Value(std::string("a\x01z\x1f"))},
        {"highBytes", Value(std::string("\xff\xfe raw"))},
        {"key <&> ダ", Value("escaped key")},
        {"zero", Value(0)},
        {"negative", Value(-17)},
        {"max", Value(INT_MAX)},
        {"min", Value(INT_MIN)},
        {"half", Value(0.5)},
        {"tenth", Value(0.1f)},
        {"tiny", Value(-1.5e-7)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"list", Value(list)},
        {"nested", Value(nested)},
    };
}

TEST_F(PlistFiles, RoundTripKeepsEveryValueAndType) {
    ValueMap original = richMap();
    ASSERT_TRUE(files().writeValueMapToFile(original, path("save")));
    ValueMap back = files().getValueMapFromFile(path("save"));
    EXPECT_FALSE(files().lastReadFailed());
    // Equal sizes rule out extra keys, and the loop rules out missing ones. The lookup is an
    // ASSERT because at() on an absent key would throw instead of reporting which key it was.
    EXPECT_EQ(back.size(), original.size());
    for (const auto& [key, value] : original) {
        ASSERT_TRUE(back.count(key)) << key;
        EXPECT_TRUE(back.at(key) == value) << key << ": " << back.at(key).asString();
    }
    // These compare plain strings and a float, so they hold independently of how Value defines
    // equality. The float must come back exactly, not merely close.
    EXPECT_EQ(back.at("japanese").asString(), "ダンジョンの宝箱を開けた！");
    EXPECT_EQ(back.at("lineEnds").asString(), "one\r\ntwo\nthree\rfour\tfive");
    EXPECT_EQ(back.at("blank").asString(), "   ");
    EXPECT_EQ(back.at("tenth").asFloat(), 0.1f);
}

TEST_F(PlistFiles, WrittenTextEscapesMarkupAndKeepsUtf8Bytes) {
    ASSERT_TRUE(files().writeValueMapToFile(richMap(), path("save")));
    std::string text = readBytes(path("save"));
    EXPECT_NE(text.find("&lt;b&gt;Sword &amp; &quot;Shield&quot; &apos;x&apos;&lt;/b&gt; a &gt; b"),
              std::string::npos);
    EXPECT_NE(text.find("<key>key &lt;&amp;&gt; ダ</key>"), std::string::npos);
    EXPECT_NE(text.find("ダンジョンの宝箱を開けた！"), std::string::npos);
    // Bytes that are not valid UTF-8 are passed through as they are, neither replaced nor dropped.
    EXPECT_NE(text.find("\xff\xfe raw"), std::string::npos);
    EXPECT_EQ(text.find("<b>"), std::string::npos);
}

TEST_F(PlistFiles, ValuesAreWrittenWithTheirOwnTags) {
    // The number 5 and the text "5" look alike once written, so only the tag can tell a reader
    // which type to restore.
    ValueMap map{{"i", Value(5)}, {"r", Value(0.5)}, {"t", Value(true)},
                 {"f", Value(false)}, {"s", Value("5")}};
    std::string text = FileUtils::valueMapToPlist(map);
    EXPECT_NE(text.find("<integer>5</integer>"), std::string::npos);
    EXPECT_NE(text.find("<real>0.5</real>"), std::string::npos);
    EXPECT_NE(text.find("<true/>"), std::string::npos);
    EXPECT_NE(text.find("<false/>"), std::string::npos);
    EXPECT_NE(text.find("<string>5</string>"), std::string::npos);
    // Same map, same bytes: saves do not churn when nothing changed.
    EXPECT_EQ(text, FileUtils::valueMapToPlist(map));
}

TEST_F(PlistFiles, MissingFileIsAnEmptyMapWithoutFailure) {
    // A missing file is told apart from a damaged one: the map is empty in both cases, but here
    // the failure flag stays down, nothing is logged and the read does not create the file.
    ValueMap map = files().getValueMapFromFile(path("never-written"));
    EXPECT_TRUE(map.empty());
    EXPECT_FALSE(files().lastReadFailed());
    EXPECT_TRUE(engine::logLines().empty());
    EXPECT_FALSE(fs::exists(path("never-written")));
}

TEST_F(PlistFiles, FileCutAtAnyByteReadsEmptyFlagsAndLogsOnce) {
    ASSERT_TRUE(files().writeValueMapToFile(richMap(), path("whole")));
    std::string whole = readBytes(path("whole"));
    // The last 9 bytes are the 8 of "</plist>" and a newline. The loop therefore stops at size -
    // 2, which still cuts off the ">"; a cut at size - 1 would lose only the newline and leave a
    // complete document. Cut 0 is an empty file, which counts as damaged, unlike a missing one.
    ASSERT_EQ(whole.substr(whole.size() - 9), "</plist>\n");
    // Every cut before the closing tag is complete must be noticed.
    for (size_t cut = 0; cut + 1 < whole.size(); ++cut) {
        writeBytes(path("cut"), whole.substr(0, cut));
        // Cleared for each cut, so the counts below belong to this read alone: one line in total,
        // and that line names the file.
        engine::clearLogLines();
        ValueMap map = files().getValueMapFromFile(path("cut"));
        ASSERT_TRUE(map.empty()) << "cut at " << cut;
        ASSERT_TRUE(files().lastReadFailed()) << "cut at " << cut;
        ASSERT_EQ(engine::logLines().size(), 1u) << "cut at " << cut;
        ASSERT_EQ(countLinesContaining(path("cut")), 1u) << "cut at " << cut;
    }
    // A good read afterwards clears the flag.
    files().getValueMapFromFile(path("whole"));
    // The flag describes the latest read only, so a caller has to check it before reading anything
    // else.
    EXPECT_FALSE(files().lastReadFailed());
}

struct MalformedCase {
    const char* name;
    const char* text;
};
// The first and last rows are not well-formed XML. Those between are, but they lack the top-level
// dict or break its key and value pairs, so a check of the XML alone would let them through.
constexpr MalformedCase kMalformed[] = {
    {"not xml at all", "saveValue=1"},
    {"an array where a dict belongs", "<plist version=\"1.0\"><array/></plist>"},
    {"a key without a value", "<plist><dict><key>a</key></dict></plist>"},
    {"a value without a key", "<plist><dict><string>x</string></dict></plist>"},
    {"an unknown value element", "<plist><dict><key>a</key><number>1</number></dict></plist>"},
    {"an empty plist", "<plist version=\"1.0\"/>"},
    {"mismatched tags", "<plist><dict><key>a</key><string>x</integer></dict></plist>"},
};

TEST_F(PlistFiles, MalformedTextIsRejectedWhole) {
    for (const MalformedCase& c : kMalformed) {
        // Starts as true so that a reader which never sets the flag fails the test.
        bool ok = true;
        ValueMap map = FileUtils::valueMapFromPlist(c.text, &ok);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(map.empty()) << c.name;
    }
}

TEST_F(PlistFiles, ReaderAcceptsValidListsWrittenByOtherTools) {
    // 9999999999 is beyond the largest 32-bit int, 2147483647, so it has to survive as a wider
    // number. The data element holds base64, which is decoded to its bytes, and for a repeated key
    // the later value wins.
    const char* text =
        "<?xml version=\"1.0\"?>\n<!-- hand edited -->\n<plist version=\"1.0\"><dict>"
        "<key>cdata</key><string><![CDATA[a<b]]></string>"
        "<key>spaced</key><integer> 42 </integer>"
        "<key>huge</key><integer>9999999999</integer>"
        "<key>data</key><data>SGVsbG8=</data>"
        "<key>twice</key><integer>1</integer><key>twice</key><integer>2</integer>"
        "</dict></plist>";
    bool ok = false;
    ValueMap map = FileUtils::valueMapFromPlist(text, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(map["cdata"].asString(), "a<b");
    EXPECT_EQ(map["spaced"].asInt(), 42);
    EXPECT_EQ(map["huge"].asDouble(), 9999999999.0);  // not wrapped into an int
    EXPECT_EQ(map["data"].asString(), "Hello");
    EXPECT_EQ(map["twice"].asInt(), 2);

    bool bareOk = false;
    // A dict without the plist element around it is accepted too.
    ValueMap bare = FileUtils::valueMapFromPlist("<dict><key>a</key><true/></dict>", &bareOk);
    EXPECT_TRUE(bareOk);
    EXPECT_TRUE(bare["a"].asBool());
}

TEST_F(PlistFiles, HostileNestingIsDamageNotACrash) {
    // Every array is closed again, so depth is the only thing wrong with this text. A reader that
    // recursed 100000 levels could run out of stack, so it has to give up at some depth and report
    // failure.
    std::string text = "<plist><dict><key>a</key>";
    for (int i = 0; i < 100000; ++i) text += "<array>";
    for (int i = 0; i < 100000; ++i) text += "</array>";
    text += "</dict></plist>";
    bool ok = true;
    EXPECT_TRUE(FileUtils::valueMapFromPlist(text, &ok).empty());
    EXPECT_FALSE(ok);
}

TEST_F(PlistFiles, ArrayFilesRoundTrip) {
    ValueVector list{Value("a & b"), Value(3), Value(ValueMap{{"x", Value(1.25)}})};
    std::string text = FileUtils::valueMapToPlist({{"list", Value(list)}});
    bool ok = false;
    ValueMap map = FileUtils::valueMapFromPlist(text, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(map["list"] == Value(list));

    // The outermost element is an array here, which the map reader rejects; only the vector reader
    // takes such a file.
    writeBytes(path("array"), "<plist><array><string>one</string><integer>2</integer></array></plist>");
    ValueVector read = files().getValueVectorFromFile(path("array"));
    EXPECT_FALSE(files().lastReadFailed());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].asString(), "one");
    EXPECT_EQ(read[1].asInt(), 2);
}

// leavesTemporary tells whether a file named after the target plus a dot and more may remain in
// the folder once the write has failed.
struct FaultCase {
    const char* name;
    FileUtils::WriteFault fault;
    bool leavesTemporary;
};
// Only the killed write leaves its temporary file, since a process that is gone cannot tidy up.
// The other three fail while the writer is still running, so it has to remove its own.
constexpr FaultCase kFaults[] = {
    {"disk full mid-write", FileUtils::WriteFault::ShortWrite, false},
    {"sync fails", FileUtils::WriteFault::Sync, false},
    {"rename fails", FileUtils::WriteFault::Rename, false},
    {"process killed mid-write", FileUtils::WriteFault::Interrupt, true},
};

TEST_F(PlistFiles, FailedWriteLeavesTheOldFileWhole) {
    for (const FaultCase& c : kFaults) {
        // Each fault gets its own target, so a temporary file left by one case is not counted in
        // the next.
        std::string target = path(std::string("save-") + std::to_string(static_cast<int>(c.fault)));
        ValueMap oldMap{{"gold", Value("1200")}, {"name", Value("勇者")}};
        ASSERT_TRUE(files().writeValueMapToFile(oldMap, target)) << c.name;
        std::string oldBytes = readBytes(target);

        ValueMap newMap = richMap();
        // The fault stays in force until it is reset, so it hits both writes below. Each of them
        // must fail and log one line naming the target, which makes the 2 expected further down.
        files().setWriteFault(c.fault);
        engine::clearLogLines();
        EXPECT_FALSE(files().writeValueMapToFile(newMap, target)) << c.name;
        EXPECT_FALSE(files().writeStringToFile("plain text", target)) << c.name;
        files().setWriteFault(FileUtils::WriteFault::None);

        EXPECT_EQ(countLinesContaining(target), 2u) << c.name;
        EXPECT_EQ(readBytes(target), oldBytes) << c.name;
        EXPECT_TRUE(files().getValueMapFromFile(target) == oldMap) << c.name;
        size_t others = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            // rfind with position 0 asks whether the name starts with the prefix. The added dot
            // leaves out the target itself and any target whose number merely begins with the same
            // digits.
            others += entry.path().filename().string().rfind(fs::path(target).filename().string() + ".", 0) == 0;
        }
        EXPECT_EQ(others > 0, c.leavesTemporary) << c.name;

        // The next write goes through, a stray temporary file notwithstanding.
        ASSERT_TRUE(files().writeValueMapToFile(newMap, target)) << c.name;
        EXPECT_TRUE(files().getValueMapFromFile(target) == newMap) << c.name;
    }
}

// A save's files made durable together: all of them, or after a failure at
// any of them none but the one a killed write leaves.
TEST_F(PlistFiles, DurableTempsComeAllOrNone) {
    // The TempFile entries point into these strings without owning them, so the strings must
    // outlive every batch. The second is longer than 64 KiB, so the batch is not made of tiny
    // writes alone.
    const std::vector<std::string> texts = {"first", std::string(70000, 'x'), "third"};
    // Leaves temp empty, so writeDurableTemps picks the names itself and stores them in the
    // entries, where the checks below read them.
    const auto batch = [&](const std::vector<std::string>& paths) {
        std::vector<FileUtils::TempFile> out(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            out[i].data = texts[i].data();
            out[i].size = texts[i].size();
            out[i].path = paths[i];
        }
        return out;
    };
    const auto filesLeft = [&] {
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) n += entry.is_regular_file();
        return n;
    };
    std::vector<FileUtils::TempFile> whole = batch({path("a"), path("b"), path("c")});
    std::vector<size_t> asked;
    // The callback receives each index once, in list order. It is optional: the failing batches
    // further down do without it.
    ASSERT_TRUE(files().writeDurableTemps(whole, [&](size_t i) { asked.push_back(i); }));
    EXPECT_EQ(asked, (std::vector<size_t>{0, 1, 2}));
    for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(readBytes(whole[i].temp), texts[i]);
    // The files are still under their temporary names, as this call does not move them to their
    // paths. They are removed so the failure cases start from an empty folder.
    for (const auto& f : whole) fs::remove(f.temp);

    struct Case {
        const char* name;
        FileUtils::WriteFault fault;
        std::vector<std::string> paths;
        size_t left;
    };
    // The last row injects no fault: the folder "gone" really does not exist. Nothing may be left
    // there either, so the good first file has to go along with the bad second one.
    const Case cases[] = {
        {"disk full", FileUtils::WriteFault::ShortWrite, {path("a"), path("b"), path("c")}, 0},
        {"sync fails", FileUtils::WriteFault::Sync, {path("a"), path("b"), path("c")}, 0},
        {"killed mid-write", FileUtils::WriteFault::Interrupt, {path("a"), path("b"), path("c")}, 1},
        {"second file's folder missing", FileUtils::WriteFault::None, {path("a"), path("gone/b"), path("c")}, 0},
    };
    for (const Case& c : cases) {
        std::vector<FileUtils::TempFile> list = batch(c.paths);
        files().setWriteFault(c.fault);
        EXPECT_FALSE(files().writeDurableTemps(list)) << c.name;
        files().setWriteFault(FileUtils::WriteFault::None);
        EXPECT_EQ(filesLeft(), c.left) << c.name;
        // Clears what the killed write left, so the next case counts only its own files.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    }
}

// A temporary name the caller chose may still bear the bytes of a write that
// was killed: they are replaced, never appended to or kept.
TEST_F(PlistFiles, ALeftoverAtAChosenTemporaryNameIsReplaced) {
    // The leftover has 5000 bytes and the new text 9, so overwriting without truncating would
    // leave 4991 old bytes at the end and fail the comparison.
    writeBytes(dir_ / "a.tmp7-0", std::string(5000, 'o'));
    // The link points at a file that does not exist. Opening it for writing in the usual way would
    // create that file, so the link itself has to be replaced, which the last check confirms.
    fs::create_symlink(dir_ / "nowhere", dir_ / "b.tmp7-1");
    const std::string fresh = "new bytes";
    std::vector<FileUtils::TempFile> list(2);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].data = fresh.data();
        list[i].size = fresh.size();
        list[i].path = path(i == 0 ? "a" : "b");
        list[i].temp = path(i == 0 ? "a.tmp7-0" : "b.tmp7-1");
    }
    ASSERT_TRUE(files().writeDurableTemps(list));
    for (const auto& f : list) {
        EXPECT_FALSE(fs::is_symlink(f.temp)) << f.temp;
        EXPECT_EQ(readBytes(f.temp), fresh) << f.temp;
    }
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

// The direct read and move the save's commit uses: what is not there is told
// from what is, without a log line; a folder is not a file.
TEST_F(PlistFiles, DirectReadAndMoveTellMissingFromPresent) {
    // Starts out filled to show that a Missing result also empties the caller's string instead of
    // leaving old text in it.
    std::string text = "stale";
    EXPECT_EQ(files().readFile(path("missing"), &text), FileUtils::ReadResult::Missing);
    EXPECT_EQ(text, "");
    fs::create_directories(dir_ / "folder");
    EXPECT_EQ(files().readFile(path("folder"), &text), FileUtils::ReadResult::Missing);
    EXPECT_EQ(files().readFile(path("missing/below"), &text), FileUtils::ReadResult::Missing);
    // Size 0 shows that an empty file counts as Read, not Missing. 65536 is exactly 64 KiB, and
    // 200001 is a multiple of no power of two, so a reader working in blocks meets both a full and
    // a partial last one.
    for (size_t size : {size_t{0}, size_t{1}, size_t{65536}, size_t{200001}}) {
        std::string bytes(size, '\0');
        // The pattern repeats only every 251 bytes: 0, 131, 11 and so on. As 251 is prime, blocks
        // of a power-of-two size never line up with it, so a repeated or swapped block shows. It
        // also contains zero bytes.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
        writeBytes(dir_ / "file", bytes);
        ASSERT_EQ(files().readFile(path("file"), &text), FileUtils::ReadResult::Read) << size;
        EXPECT_EQ(text, bytes) << size;
        EXPECT_EQ(files().getStringFromFile(path("file")), bytes) << size;
    }

    // A missing source gives false and is no error: the closing check finds the log empty after
    // all the misses in this test.
    EXPECT_FALSE(files().renameIfPresent(path("missing"), path("moved")));
    EXPECT_FALSE(fs::exists(dir_ / "moved"));
    EXPECT_TRUE(files().renameIfPresent(path("file"), path("moved")));
    EXPECT_FALSE(fs::exists(dir_ / "file"));
    EXPECT_TRUE(fs::exists(dir_ / "moved"));
    EXPECT_TRUE(engine::logLines().empty());
}

TEST_F(PlistFiles, WriteIntoMissingFolderFailsAndCreatesNothing) {
    std::string target = path("no-such-folder/save");
    // The writer does not make missing parent folders for an arbitrary path. It reports the
    // failure in one log line naming the target.
    EXPECT_FALSE(files().writeValueMapToFile({{"a", Value(1)}}, target));
    EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
    EXPECT_EQ(countLinesContaining(target), 1u);
}

TEST_F(PlistFiles, WritablePathEndsWithSlashAndIsCreated) {
    // Given without a closing slash; the getter adds it, so callers can append a file name
    // directly, as the write below does.
    files().setWritablePath((dir_ / "data" / "deeper").string());
    EXPECT_EQ(files().getWritablePath(), (dir_ / "data" / "deeper").string() + "/");
    EXPECT_TRUE(fs::is_directory(dir_ / "data" / "deeper"));

    // Removed behind our back, the writable folder is made again by the next save.
    fs::remove_all(dir_ / "data");
    EXPECT_TRUE(files().writeStringToFile("x", files().getWritablePath() + "S1file"));
    EXPECT_EQ(readBytes(dir_ / "data" / "deeper" / "S1file"), "x");
    // Not put back on the default: that would make the player's save folder.
}

TEST_F(PlistFiles, SearchPathFindsAssetsInOrder) {
    fs::create_directories(dir_ / "first");
    fs::create_directories(dir_ / "second" / "maps");
    writeBytes(dir_ / "first" / "both.txt", "first");
    writeBytes(dir_ / "second" / "both.txt", "second");
    // The length is given because the text holds a zero byte; without it the string would end
    // after "a". The read must return all 3 bytes.
    writeBytes(dir_ / "second" / "maps" / "only.tmx", std::string("a\0b", 3));
    // The order matters: "both.txt" is in both folders and the first one wins, while a name absent
    // from the first is still found in the second.
    files().setSearchPaths({(dir_ / "first").string(), (dir_ / "second").string()});

    EXPECT_EQ(files().getStringFromFile("both.txt"), "first");
    EXPECT_EQ(files().getStringFromFile("maps/only.tmx"), std::string("a\0b", 3));
    EXPECT_EQ(files().fullPathForFilename("maps/only.tmx"), (dir_ / "second" / "maps" / "only.tmx").string());
    EXPECT_TRUE(files().isFileExist("maps/only.tmx"));
    EXPECT_EQ(files().fullPathForFilename("missing.png"), "");
    EXPECT_FALSE(files().isFileExist("missing.png"));
    EXPECT_FALSE(files().isFileExist("maps"));  // a folder is not a file
    EXPECT_EQ(files().getStringFromFile("missing.png"), "");
    // An absolute name skips the search and is handed back unchanged.
    EXPECT_EQ(files().fullPathForFilename("/abs/elsewhere"), "/abs/elsewhere");
}

}  // namespace

namespace {

// What the streaming writer must give: the text of the same values as a map.
void writeValue(engine::PlistWriter& out, const Value& value) {
    // Recurses the way the values are nested. Each key is written just before its value, and every
    // begin needs its end before the function returns, or what follows would land in the wrong
    // container.
    switch (value.getType()) {
        case Value::Type::Map:
            out.beginDict();
            for (const auto& [key, v] : value.asValueMap()) {
                out.key(key);
                writeValue(out, v);
            }
            out.endDict();
            return;
        case Value::Type::Vector:
            out.beginArray();
            for (const Value& v : value.asValueVector()) writeValue(out, v);
            out.endArray();
            return;
        case Value::Type::Integer: out.integer(value.asInt()); return;
        // Anything that is not a map, list or integer is written as a string. A bool or real would
        // get the wrong tag here, so the test's values leave those types out.
        default: out.string(value.asString()); return;
    }
}

TEST(PlistWriter, StreamedTextIsByteForByteTheTextOfTheSameValues) {
    ValueMap nested;
    nested["a <b> & 'c' \"d\""] = "x\ry\tz\nw\x01";
    nested["empty dict"] = ValueMap{};
    nested["empty list"] = ValueVector{};
    nested["list"] = ValueVector{Value("1"), Value(ValueVector{}), Value(ValueMap{{"k", Value(-7)}}), Value(42)};
    nested["\xe3\x81\x82"] = "\xe3\x81\x84";
    // From simple to deep: an empty map, a single empty string, the nested map at the top, and the
    // same map one level further down beside the smallest int.
    const ValueMap cases[] = {{}, {{"only", Value("")}}, nested, {{"outer", Value(nested)}, {"z", Value(INT_MIN)}}};
    for (const ValueMap& map : cases) {
        // The outermost dict is never opened here: the writer takes keys straight away, and
        // finish() returns the complete text, closing tags included. Only inner dicts need
        // beginDict and endDict.
        engine::PlistWriter out;
        for (const auto& [key, v] : map) {
            out.key(key);
            writeValue(out, v);
        }
        EXPECT_EQ(out.finish(), FileUtils::valueMapToPlist(map));
    }
}

TEST(PlistWriter, IndexKeysComeInTheOrderAMapKeepsThem) {
    // Keys are text, and as text "10" sorts before "2", so counting upwards is not enough once a
    // key gains a digit. That is why the sizes gather around 10 and 100.
    for (int n : {0, 1, 2, 9, 10, 11, 99, 100, 101, 1000, 2583}) {
        SCOPED_TRACE(n);
        ValueMap map;
        for (int i = 0; i < n; ++i) map[std::to_string(i)] = std::to_string(i * 7);
        engine::PlistWriter out;
        // indexed writes the keys itself; the callback adds only the value for the index it is
        // given. Each value is 7 times its key, such as "70" under "10", so a value under the
        // wrong key would show.
        out.indexed(n, [&](int i) { out.string(std::to_string(i * 7)); });
        EXPECT_EQ(out.finish(), FileUtils::valueMapToPlist(map));
    }
}

}  // namespace
