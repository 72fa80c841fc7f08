// zova info: one line (or one JSON object) a file; failed files reported
// on standard error while the others still run.
#include <gtest/gtest.h>

#include "cli_fixtures.h"
#include "gif_writer.h"

namespace zova::test {
namespace {

using ZovaInfoTest = ZovaCommandTest;

// A path as a JSON string holds it: Windows paths have backslashes.
std::string JsonPath(const std::string& path) {
    std::string escaped;
    for (char c : path) {
        // Only backslashes are doubled, so C:\a becomes C:\\a. Quotes and control characters pass
        // through unchanged, so this helper suits only paths that have neither.
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Splits at line feeds without keeping them. "a\nb\n" gives two entries, not a third empty one,
// and empty text gives none. A last line with no line feed is kept as well, so the result does not
// tell whether the text ended with one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

TEST_F(ZovaInfoTest, DescribesStillAndAnimatedPicturesOneLineEach) {
    const std::string gif = ThreeFrameGifFile();
    const std::string bmp = SmallBmpFile();
    const ToolRun run = Run({"info", gif, bmp});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The total is the sum of the delays, 100 + 200 + 50 = 350. The still picture has no delay
    // list and no loop text at all.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  gif + ": GIF (type 2), 8x6, 3 frames, delays 100 200 50 ms, total 350 ms, no loop count (plays once)",
                                  bmp + ": BMP (type 0), 5x3, still (1 frame), total 0 ms",
                              }));
}

// --json-lines gives one object a line; --json one document: the object of
// a single file, an array of them for several.
TEST_F(ZovaInfoTest, JsonGivesOneDocumentAndJsonLinesOneObjectAFile) {
    const std::string gif = ThreeFrameGifFile();
    const std::string bmp = SmallBmpFile();
    const std::string gifObject = "{\"file\":\"" + JsonPath(gif) +
                                  "\",\"type\":2,\"typeName\":\"GIF\",\"width\":8,\"height\":6,\"frames\":3,"
                                  "\"animated\":true,\"delays\":[100,200,50],\"duration\":350,\"loopCount\":-1,\"alpha\":false}";
    const std::string bmpObject = "{\"file\":\"" + JsonPath(bmp) +
                                  "\",\"type\":0,\"typeName\":\"BMP\",\"width\":5,\"height\":3,\"frames\":1,"
                                  "\"animated\":false,\"delays\":[],\"duration\":0,\"loopCount\":-1,\"alpha\":false}";
    const ToolRun lines = Run({"info", "--json-lines", gif, bmp});
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(Lines(lines.out), (std::vector<std::string>{gifObject, bmpObject}));

    const ToolRun several = Run({"info", "--json", gif, bmp});
    EXPECT_EQ(several.status, 0) << several.err;
    EXPECT_EQ(several.out, "[\n" + gifObject + ",\n" + bmpObject + "\n]\n");

    const ToolRun one = Run({"info", "--json", gif});
    EXPECT_EQ(one.out, gifObject + "\n");

    const ToolRun both = Run({"info", "--json", "--json-lines", gif});
    EXPECT_EQ(both.status, 2);
}

// A file is loaded by its name, as the library does; the line and the JSON
// say when its content is of another type. A JPEG in a ".gif" name loads
// through the system's picture loader, the GIF load's fallback.
TEST_F(ZovaInfoTest, SaysWhenTheContentIsOfAnotherTypeThanTheName) {
    WriteFileBytes(FileOf("photo.gif"), ReadFileBytes(TestDataDir() / "jpeg" / "colour_37x23.jpg"));
    const ToolRun line = Run({"info", PathOf("photo.gif")});
    EXPECT_EQ(line.status, 0) << line.err;
    EXPECT_EQ(Lines(line.out), (std::vector<std::string>{
                                   PathOf("photo.gif") +
                                   ": GIF (type 2), 37x23, still (1 frame), total 0 ms, no loop count (plays once), "
                                   "JPEG content in a .gif name"}));
    const ToolRun json = Run({"info", "--json", PathOf("photo.gif")});
    EXPECT_NE(json.out.find(",\"contentTypeName\":\"JPEG\"}"), std::string::npos) << json.out;

    // A name of the content's own type, in any case, is no mismatch.
    const std::string gif = ThreeFrameGifFile("anim.GIF");
    const ToolRun same = Run({"info", "--json", gif});
    EXPECT_EQ(same.out.find("contentTypeName"), std::string::npos) << same.out;
}

// Quotes, backslashes and control characters in names are escaped; other
// characters stay as UTF-8 (JSON text is UTF-8). The name is of no file
// (Windows would not allow one), so it shows in the failure's object.
TEST_F(ZovaInfoTest, JsonEscapesNamesAndKeepsNonAsciiCharacters) {
    const std::string name = "quote\"back\\slash\ttab-caf\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC.gif";
    // The command runs inside the test folder and gets the bare name, so the expected text can
    // start with that name and needs no folder path before it.
    const ToolRun run = RunIn(Folder(), {"info", "--json", name});
    EXPECT_EQ(run.status, 1);
    // Only the start of the object is compared, up to the opening quote of the error text, which
    // leaves the wording of the error open. The tab must come out as the two characters \t, since
    // JSON allows no raw control character in a string.
    EXPECT_EQ(run.out.rfind("{\"file\":\"quote\\\"back\\\\slash\\ttab-caf\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC.gif\","
                            "\"error\":\"",
                            0),
              0u)
        << run.out;
}

TEST_F(ZovaInfoTest, JsonNeverCarriesBrokenUtf8) {
    // A POSIX name may hold bytes that are no UTF-8; the library cannot be
    // given such a name, and the JSON shows U+FFFD in their place.
    const std::string name = "bad-\xFF\xC3.gif";
    const ToolRun run = RunIn(Folder(), {"info", "--json", name});
    EXPECT_EQ(run.status, 1);
    // Each bad byte gets a U+FFFD of its own, which is EF BF BD in UTF-8. FF can never occur in
    // UTF-8, and C3 opens a two-byte character that the dot does not complete. The dot itself must
    // survive.
    EXPECT_EQ(run.out.rfind("{\"file\":\"bad-\xEF\xBF\xBD\xEF\xBF\xBD.gif\",\"error\":", 0), 0u) << run.out;
}

TEST_F(ZovaInfoTest, FailedFilesAreNamedOnStandardErrorAndTheOthersStillRun) {
    const std::string gif = ThreeFrameGifFile();
    const std::string bmp = SmallBmpFile();
    const std::string missing = PathOf("missing.gif");
    const std::string notGif = PathOf("text.gif");
    WriteFileBytes(FileOf("text.gif"), {'h', 'e', 'l', 'l', 'o'});
    const std::string notBmp = PathOf("text.bmp");
    WriteFileBytes(FileOf("text.bmp"), {'B', 'M', 0, 0});
    const std::string otherType = PathOf("notes.txt");
    WriteFileBytes(FileOf("notes.txt"), {'h', 'i'});
    const std::string folder = PathOf("pictures.gif");
    std::filesystem::create_directory(FileOf("pictures.gif"));

    const ToolRun run = Run({"info", missing, gif, notGif, otherType, notBmp, folder, bmp});
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(out.size(), 2u) << run.out;
    EXPECT_EQ(out[0].rfind(gif + ": GIF", 0), 0u);
    EXPECT_EQ(out[1].rfind(bmp + ": BMP", 0), 0u);
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                  "zova: " + missing + ": not found",
                                  "zova: " + notGif +
                                      ": could not be decoded as a GIF picture: the file is not a GIF picture the "
                                      "library can decode",
                                  "zova: " + otherType +
                                      ": not a picture the library reads (it reads .bmp, .jpg, .jpeg, .gif and .png files)",
                                  "zova: " + notBmp +
                                      ": could not be decoded as a BMP picture: the file is not a BMP picture the "
                                      "library can decode",
                                  "zova: " + folder + ": is a folder, not a picture file",
                              }));

    // With --json-lines every file still gets its object, in order.
    const ToolRun json = Run({"info", "--json-lines", missing, gif});
    EXPECT_EQ(json.status, 1);
    const std::vector<std::string> objects = Lines(json.out);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], "{\"file\":\"" + JsonPath(missing) + "\",\"error\":\"not found\"}");
    EXPECT_EQ(objects[1].rfind("{\"file\":\"" + JsonPath(gif) + "\",\"type\":2,", 0), 0u);
}

// A screen larger than 640 x 480 is a still picture to the library's own
// composition, and an animation with --standard.
TEST_F(ZovaInfoTest, StandardTellsTheFramesOfALargeAnimation) {
    GifWriter gif;
    gif.Header(700, 500, kEightColours);
    for (int i = 0; i < 2; ++i) {
        gif.GraphicControl(0, false, 20 + i);
        gif.Image(ImageOf(0, 0, 4, 4, FilledIndices(4, 4, static_cast<uint8_t>(i + 1))));
    }
    WriteFileBytes(FileOf("large.gif"), gif.Trailer().bytes());
    const ToolRun standard = Run({"info", "--standard", PathOf("large.gif")});
    EXPECT_NE(standard.out.find("700x500, 2 frames, delays 200 210 ms"), std::string::npos) << standard.out;
    const ToolRun plain = Run({"info", PathOf("large.gif")});
    EXPECT_NE(plain.out.find(", still (1 frame)"), std::string::npos) << plain.out << plain.err;
    // The system's picture loader gives the still; Wine's is of the first image's size.
    if (RunningUnderWine()) GTEST_SKIP() << wine::kOlePictureOfAGifIsItsFirstImage;
    EXPECT_NE(plain.out.find("700x500, still (1 frame)"), std::string::npos) << plain.out;
}

// What the library says of a file it read but could not take ends the line.
TEST_F(ZovaInfoTest, AFileOverTheLibrarysBudgetIsSaidToBe) {
    GifImage image;
    image.width = 9000;
    image.height = 9000;
    image.rawData = {0};
    WriteFileBytes(FileOf("huge.gif"), GifWriter().Header(800, 600, kEightColours).Image(image).Trailer().bytes());
    const ToolRun run = Run({"info", PathOf("huge.gif")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zova: " + PathOf("huge.gif") +
                           ": could not be read: there was not enough memory, or the picture is larger than the "
                           "library takes\n");
}

TEST_F(ZovaInfoTest, ReadsTheShippedSamples) {
    const ToolRun run = Run({"info", ZOVA_SAMPLES_DIR "/bouncing-ball.gif", ZOVA_SAMPLES_DIR "/lakeside.jpg",
                             ZOVA_SAMPLES_DIR "/marble.png"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(out.size(), 3u) << run.out;
    EXPECT_NE(out[0].find(": GIF (type 2), 96x64, 8 frames, delays 80 80 80 80 80 80 80 400 ms, total 960 ms"),
              std::string::npos)
        << out[0];
    EXPECT_NE(out[1].find(": JPEG (type 1), 320x240, still (1 frame), total 0 ms"), std::string::npos) << out[1];
    EXPECT_NE(out[2].find(": PNG (type 3), 48x48, still (1 frame), total 0 ms, with alpha"), std::string::npos)
        << out[2];
}

}  // namespace
}  // namespace zova::test
