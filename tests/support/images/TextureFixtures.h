#ifndef TESTS_SUPPORT_IMAGES_TEXTUREFIXTURES_H
#define TESTS_SUPPORT_IMAGES_TEXTUREFIXTURES_H

#include <string>
#include <vector>

namespace testsupport {

struct FixtureFile {
    std::string name; // relative to the resource root
    std::string bytes;
};

// The generated images, sprite sheets and animation files of the texture checks:
//  a.png, a.webp (lossless), a.tiff (associated alpha): 16 × 16 red at alpha 128;
//  a.jpg: opaque red; formats/patch.png: opaque (255, 128, 16); quadrants.png;
//  cache/: A.PNG, photo.jpg (a PNG named .jpg), pic.png.jpg, truncated.png, huge_header.png,
//  tex.pkm; sheets/: sheet.png (quadrants 128 × 128), sheet0.png, sheet0..3.plist,
//  bad_texture.plist ("../x.png"), abs_texture.plist (an absolute path), anims1.plist,
//  anims2.plist, anims_noformat.plist, anims_bad.plist ("../evil.plist").
std::vector<FixtureFile> textureFixtureFiles();

// Writes them below `dir` (folders made as needed); returns the names written.
std::vector<std::string> writeTextureFixtures(const std::string& dir);

// A format-2 sheet of `frames` frames of 8 × 8 named "frame_<i>.png", texture "big_sheet.png".
std::string bigSheetPlist(unsigned frames);

} // namespace testsupport

#endif
