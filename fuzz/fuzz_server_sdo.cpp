// RInfoCob.xml and TInfoCob.xml as the server SDO editors open and save them.
// The first input byte picks the editor (even: read objects, RInfoCob.xml; odd:
// write objects, TInfoCob.xml); the rest is the object file. Both device
// layouts are tried, with a frame file that lists a few frames. A container
// input ("@@0" ParGen.xml, "@@1"/"@@2" frame files, "@@3" RInfoCob.xml, "@@4"
// TInfoCob.xml) brings its own files and opens both editors. The editor is
// then walked through every frame and object as a user clicking the lists would.

#include "editors/server_sdo.h"
#include "fuzz_support.h"

namespace {

const std::string kFrames =
    "<Receive_Frames>"
    "<row Enable=\"Y\" Priority=\"6\" New_PGN=\"0x1F805\" ID_DEV=\"10\" MultiFrame=\"N\" FastPacket=\"Y\" "
    "StartByte=\"1\" NByte=\"8\" Protocol=\"None\" Num_Bytes=\"8\"/>"
    "<row Enable=\"N\" New_PGN=\"0x1F802\" ID_DEV=\"11\"/>"
    "<row Enable=\"Y\" Priority=\"3\" New_PGN=\"0xF010\" DataPage=\"1\" PGN=\"0xF010\" ID_DEV=\"20\" "
    "FastPacket=\"Y\" NByte=\"20\" Protocol=\"Fast Packet\" Num_Bytes=\"20\"/>"
    "</Receive_Frames>";

void run(tessary::SdoDirection direction, const std::optional<std::string>& par_gen,
         const std::optional<std::string>& frames, const std::optional<std::string>& file) {
  using namespace tessary;
  fuzz::SilentMessages messages;
  SdoCopyBuffer copy_buffer;
  ServerSdoEditor editor(direction, copy_buffer, fuzz::texts());
  editor.open(par_gen, frames, file);
  (void)editor.open_notices();
  (void)editor.frame_lines();
  const std::string saved = editor.file_text();
  for (int frame = 0; frame < static_cast<int>(editor.frames().size()); ++frame) {
    editor.select_frame(frame);
    (void)editor.byte_items();
    const std::size_t objects = editor.frames()[static_cast<std::size_t>(frame)].objects.size();
    for (int object = 0; object < static_cast<int>(objects) && object < 64; ++object) {
      editor.select_object(object);
      (void)editor.object_lines();
      if (editor.copy()) editor.paste(messages);
    }
  }
  editor.open(par_gen, frames, saved);
  if (editor.file_text() != saved) fuzz::fail("a saved object file does not open to the same objects");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessary;
  const std::string_view input = fuzz::as_text(data, size);
  if (fuzz::is_container(input)) {
    const fuzz::ConfigurationInput files = fuzz::split_configuration(input);
    run(SdoDirection::Read, files.files[0], files.files[1], files.files[3]);
    run(SdoDirection::Write, files.files[0], files.files[2], files.files[4]);
    return 0;
  }
  if (size == 0) return 0;
  const SdoDirection direction = (data[0] & 1) != 0 ? SdoDirection::Write : SdoDirection::Read;
  for (const std::string* par_gen : {&fuzz::serial_par_gen(), &fuzz::ethernet_par_gen()}) {
    run(direction, *par_gen, kFrames, std::string(input.substr(1)));
  }
  return 0;
}
