// Figures for the settings layer: a registry read and write (each parses the whole
// file), a language file parse, and the version of a large program file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/PeVersion.h"
#include "platform/Registry.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

namespace {

// A fresh folder, removed with what it holds when the run ends (some hold 20 MB).
std::string tempFolder() {
  static struct Made {
    std::vector<std::string> dirs;
    ~Made() {
      for (const auto& d : dirs) std::filesystem::remove_all(d);
    }
  } made;
  char tmpl[] = "/tmp/klq-bench-XXXXXX";
  const char* dir = ::mkdtemp(tmpl);
  if (!dir) std::abort();
  made.dirs.push_back(dir);
  return dir;
}

// A registry file as a long-used installation has it: every setting plus 20 reopen
// entries and ten colour subkeys.
std::string registryFile(const std::string& dir) {
  std::string path = dir + "/registry.reg";
  klq::RegistryData data;
  const char* S = klq::settingsKeyPath(klq::SettingsKey::Settings);
  for (const klq::SettingInfo& info : klq::settingsTable()) {
    klq::RegistryValue v;
    v.name = info.name;
    if (info.type == klq::SettingType::String) {
      v.text = "/home/user/games/vael3/some/longer/path/" + std::string(info.name);
    } else {
      v.type = klq::RegistryValue::Type::Dword;
      v.dword = 1;
    }
    data.setValue(klq::settingsKeyPath(info.key), v);
  }
  for (int i = 0; i < 20; ++i) {
    klq::RegistryValue v;
    v.name = "ReOpen" + std::to_string(i);
    v.text = "/home/user/scripts/script" + std::to_string(i) + ".klq";
    data.setValue(S, v);
  }
  for (int i = 0; i < 10; ++i) {
    for (const char* name : {"Foreground", "Background", "Style"}) {
      klq::RegistryValue v;
      v.name = name;
      v.type = klq::RegistryValue::Type::Dword;
      data.setValue(std::string(klq::settingsKeyPath(klq::SettingsKey::Highlights)) + "\\Attr" + std::to_string(i), v);
    }
  }
  klq::writeFileAtomic(path, data.toText());
  return path;
}

void BM_SettingRead(benchmark::State& state) {
  std::string dir = tempFolder();
  klq::Registry registry(registryFile(dir));
  klq::SettingsStore settings(registry, dir);
  for (auto _ : state) benchmark::DoNotOptimize(settings.getInt(klq::Setting::FontSize));
}
BENCHMARK(BM_SettingRead);

void BM_SettingWrite(benchmark::State& state) {
  std::string dir = tempFolder();
  klq::Registry registry(registryFile(dir));
  klq::SettingsStore settings(registry, dir);
  int n = 0;
  for (auto _ : state) settings.setInt(klq::Setting::FontSize, ++n % 50);
}
BENCHMARK(BM_SettingWrite)->Unit(benchmark::kMicrosecond);

void BM_LanguageFileParse(benchmark::State& state) {
  std::string text;
  for (int s = 0; s < 25; ++s) {
    text += "[Section" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 40; ++k) {
      text += "Key" + std::to_string(k) + "=\"Some interface text number " + std::to_string(k) + "\"\r\n";
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(klq::IniFile::fromBytes(text));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LanguageFileParse)->Unit(benchmark::kMicrosecond);

void BM_FileVersionOfLargeFile(benchmark::State& state) {
  // Not a PE file: the cost is reading the bytes; the parse looks at a few headers only.
  std::string dir = tempFolder();
  std::string path = dir + "/game.exe";
  klq::writeFileAtomic(path, std::string(8 << 20, 'x'));
  for (auto _ : state) benchmark::DoNotOptimize(klq::fileVersion(path));
}
BENCHMARK(BM_FileVersionOfLargeFile)->Unit(benchmark::kMillisecond);

// The settings traffic of one start of the desktop program: some 500 reads of the table's
// values and the few writes of the start-up sequence, on a registry file that carries
// `extra` foreign values in the settings key (a file grown by other tools or imports)
// and optionally one value of `bigValue` bytes.
void startupTraffic(benchmark::State& state, int extra, std::size_t bigValue) {
  std::string dir = tempFolder();
  std::string path = registryFile(dir);
  {
    klq::Registry seed(path);
    seed.update([&](klq::RegistryData& data) {
      const char* S = klq::settingsKeyPath(klq::SettingsKey::Settings);
      for (int i = 0; i < extra; ++i) {
        klq::RegistryValue v;
        v.name = "Imported" + std::to_string(i);
        v.text = "value number " + std::to_string(i);
        data.setValue(S, v);
      }
      if (bigValue) {
        klq::RegistryValue v;
        v.name = "Big";
        v.text = std::string(bigValue, 'b');
        data.setValue(S, v);
      }
      return true;
    });
  }
  for (auto _ : state) {
    klq::Registry registry(path);
    klq::SettingsStore settings(registry, dir);
    settings.countStart();
    settings.seedTuningValues();
    settings.writeVersion("1.0.0");
    std::int64_t sum = 0;
    for (int round = 0; round < 9; ++round) {
      for (const klq::SettingInfo& info : klq::settingsTable()) {
        if (info.type == klq::SettingType::String) sum += static_cast<std::int64_t>(settings.getString(info.id).size());
        else sum += settings.getInt(info.id);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["file_MB"] = double(klq::readFile(path)->size()) / (1 << 20);
}

void BM_StartupSettingsTraffic(benchmark::State& state) { startupTraffic(state, int(state.range(0)), 0); }
BENCHMARK(BM_StartupSettingsTraffic)->Arg(0)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_StartupSettingsTraffic20MBValue(benchmark::State& state) { startupTraffic(state, 0, 20u << 20); }
BENCHMARK(BM_StartupSettingsTraffic20MBValue)->Unit(benchmark::kMillisecond);

// The floor for the case above: reading a file of that size once.
void BM_ReadFile20MBFloor(benchmark::State& state) {
  std::string dir = tempFolder();
  std::string path = dir + "/big.reg";
  klq::writeFileAtomic(path, std::string(20u << 20, 'b'));
  for (auto _ : state) benchmark::DoNotOptimize(klq::readFile(path)->size());
}
BENCHMARK(BM_ReadFile20MBFloor)->Unit(benchmark::kMillisecond);

// Start-up writes a value (the start counter), which rewrites the whole file: the floor
// of one read and one safe replacement of 20 MB.
void BM_ReadAndReplaceFile20MBFloor(benchmark::State& state) {
  std::string dir = tempFolder();
  std::string path = dir + "/big.reg";
  klq::writeFileAtomic(path, std::string(20u << 20, 'b'));
  for (auto _ : state) {
    std::string bytes = *klq::readFile(path);
    bytes[0] = 'c';
    klq::writeFileAtomic(path, bytes);
  }
}
BENCHMARK(BM_ReadAndReplaceFile20MBFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
