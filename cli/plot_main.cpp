// zelka-cli-plot OUT.png: reads an SVG document on standard input and writes
// it as a PNG picture at twice its size ("-": standard output). zelka-cli runs
// it for the pictures it draws as SVG itself (psd --plot FILE.png).
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "canvas/svg_picture.h"
#include "command_output.h"
#include "commands.h"
#include "offscreen_gui.h"

int main(int argc, char** argv) {
  using namespace zelka;
  if (argc != 2) {
    std::fputs("usage: zelka-cli-plot OUT.png < PICTURE.svg\n", stderr);
    return ExitUsage;
  }
  const std::string out = argv[1];
  const std::string svg{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  const auto app = StartOffscreenGui("zelka-cli");
  const Result<QByteArray> png = SvgPngBytes(out, svg, 2.0);
  if (!png) {
    std::fprintf(stderr, "%s\n", png.reason().c_str());
    return ExitFailure;
  }
  if (Status written = WriteOutputBytes(out, png->toStdString()); !written) {
    std::fprintf(stderr, "%s\n", written.reason().c_str());
    return ExitFailure;
  }
  return ExitSuccess;
}
