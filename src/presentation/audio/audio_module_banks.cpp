/*
 * Loads, counts, unloads and reloads banks, and keeps the file records in step with the sound
 * engine. Two counters are at work: LoadedBankList counts load requests by bank name, while
 * s_DicAudioAssetDependenceCnt counts running plays by file record and feeds the zero-dependence
 * sweep. A background load passes through RequestBank, waits in loadingBankActions and ends in
 * OnBankLoaded, which runs the actions and then restarts stalled events. An unload during that
 * time takes the entry out and tells its actions that the bank is not loaded.
 */
#include <filesystem>
#include <mutex>

#include "platform/core/verbose_log.h"
#include "platform/reflection/type_registry.h"
#include "presentation/audio/audio_module.h"

namespace tarvex::presentation {
namespace {

using sound::Result;
using sound::SoundEngine;

// Held around first loads and real unloads, but never while a caller's action runs.
std::mutex _mutex;

void LogBank(Severity severity, AudioTriggerSource trigger, AudioAction action, std::string_view bank,
             std::string_view message = {}) {
  AudioProfiler::Log(severity, AudioObjectType::SoundBank, trigger, action, bank, {}, message);
}

void RunAll(const std::vector<Callback<void(bool)>>& actions, bool loaded) {
  for (const auto& action : actions) RunLogged([&] { action(loaded); });
}

}  // namespace

Result AudioModule::LoadBank(const std::string& bank, Action finish, Source, AudioTriggerSource trigger) {
  return RequestBank(bank, finish ? BankAction([finish](bool) { finish(); }) : BankAction(), trigger);
}

Result AudioModule::RequestBank(const std::string& bank, BankAction finish, AudioTriggerSource trigger) {
  if (bank.empty()) return Result::Fail;

  // The counter becomes 1 when the engine accepts the request, not when the bank is in memory. A
  // counted bank may therefore still be loading, and a new `finish` then has to join the waiting
  // load.
  if (const auto counted = LoadedBankList.find(bank); counted != LoadedBankList.end()) {
    const int count = ++counted->second;
    LogBank(Severity::Warning, trigger, AudioAction::Load, bank, fmt::format("Sound Bank load counter: {}", count));
    if (!finish) return Result::Success;
    if (WaitingLoad* waiting = FindWaitingLoad(bank)) {
      waiting->actions.push_back(std::move(finish));
    } else {
      finish(true);
    }
    return Result::Success;
  }

  std::unique_lock lock(_mutex);
  const std::uint64_t ticket = ++m_LastTicket;
  const auto [result, id] = finish ? SoundEngine::LoadBank(bank, Bind(Instance(), &AudioModule::OnBankLoaded), ticket)
                                   : SoundEngine::LoadBank(bank);
  bankNameIdDic[bank] = id;
  if (finish && result == Result::Success) loadingBankActions[id] = {ticket, bank, {finish}};
  ValidateBank(bank, result, AudioAction::Load, trigger);
  // Released before `finish` runs, because that action may request another bank and the mutex is
  // not recursive.
  lock.unlock();

  // A refused request gets no completion.
  if (finish && result != Result::Success) finish(result == Result::BankAlreadyLoaded);
  return result;
}

void AudioModule::OnBankLoaded(sound::BankId id, const void*, Result result, const sound::Cookie& cookie) {
  const auto found = loadingBankActions.find(id);
  // Say a load with ticket 5 is unloaded and the bank requested again with ticket 6. Both have the
  // same id, so only the ticket shows that a completion carrying 5 must not end the new load.
  if (found == loadingBankActions.end() || found->second.ticket != cookie.As<std::uint64_t>()) return;
  // Moved out before the actions run, since one of them may request the same bank and create a new
  // entry.
  const WaitingLoad load = std::move(loadingBankActions.extract(found).mapped());

  if (result != Result::Success) {
    EngineLog::Error("LoadBank failed:" + load.bank);
    // The count was set on acceptance. It has to go before the actions run, or a retry from one of
    // them would just raise the counter and never reach the engine.
    LoadedBankList.erase(load.bank);
  }
  RunAll(load.actions, result == Result::Success);
  // Comes after the actions, because they are what marks the bank as Memory.
  ResumeStalledEvents();
}

// Null unless a load is in progress. An id stays in bankNameIdDic after its load has ended, so the
// second lookup decides.
AudioModule::WaitingLoad* AudioModule::FindWaitingLoad(std::string_view bank) {
  const auto id = bankNameIdDic.find(bank);
  const auto waiting = id == bankNameIdDic.end() ? loadingBankActions.end() : loadingBankActions.find(id->second);
  return waiting == loadingBankActions.end() ? nullptr : &waiting->second;
}

void AudioModule::UnloadBank(const std::string& bank, bool use_counter, Action finish, Source,
                             AudioTriggerSource trigger) {
  const int count = LoadCount(bank);
  // With a count of 3 and `use_counter`, this only lowers it to 2; the engine is called when the
  // count is 1. Without `use_counter`, a count of 3 is dropped in one go.
  if (count == 0 || (use_counter && count > 1)) {
    if (count > 0) LoadedBankList[bank] = count - 1;
    LogBank(Severity::Warning, trigger, AudioAction::Unload, bank,
            count == 0 ? "Sound Bank is already unloaded" : fmt::format("Sound Bank unload counter: {}", count - 1));
    if (finish) finish();
    return;
  }

  std::unique_lock lock(_mutex);
  sound::BankCallback completion;
  if (finish) completion = [finish](sound::BankId, const void*, Result, const sound::Cookie&) { finish(); };
  const Result result = SoundEngine::UnloadBank(bank, completion).result;
  ValidateBank(bank, result, AudioAction::Unload, trigger);
  // With the entry gone, OnBankLoaded ignores a late completion of the cancelled load.
  const auto dropped = loadingBankActions.extract(bankNameIdDic[bank]);
  lock.unlock();

  if (result == Result::Success) {
    // Back to Local, so that the next event needing the bank requests it again. Several records
    // can match, as languages may share a bank name.
    for (const auto& [path, file] : s_DicAudioAsset) {
      if (file->IsBank(AudioAssetStatus::Memory) && file->m_soundEngineName == bank) {
        file->m_loadStatus = AudioAssetStatus::Local;
      }
    }
  }
  if (dropped) RunAll(dropped.mapped().actions, false);
  // When the engine accepts the unload, its completion runs `finish` instead.
  if (finish && result != Result::Success) finish();
}

// Besides logging, this keeps the load counter: a successful load or reload sets it to 1, whatever
// it was, and a successful unload removes it. Other results leave it unchanged.
void AudioModule::ValidateBank(const std::string& bank, Result result, AudioAction action, AudioTriggerSource trigger) {
  if (result == Result::BankAlreadyLoaded) {
    LogBank(Severity::Warning, trigger, action, bank,
            action == AudioAction::Load ? "Sound Bank is already loaded" : "Sound Bank is already unloaded");
  } else if (result != Result::Success) {
    LogBank(Severity::Error, trigger, action, bank, EnumName(result));
  } else {
    LogBank(Severity::Notification, trigger, action, bank);
    if (action == AudioAction::Unload) {
      LoadedBankList.erase(bank);
    } else {
      LoadedBankList[bank] = 1;
    }
  }
}

int AudioModule::LoadCount(std::string_view bank) const {
  const auto counted = LoadedBankList.find(bank);
  return counted == LoadedBankList.end() ? 0 : counted->second;
}

// Returns copies of the names, so callers can reload banks without walking the counter table
// meanwhile. The empty default prefix matches every bank.
std::vector<std::string> AudioModule::CountedBanks(std::string_view prefix) const {
  std::vector<std::string> banks;
  for (const auto& [bank, count] : LoadedBankList) {
    if (bank.starts_with(prefix)) banks.push_back(bank);
  }
  return banks;
}

void AudioModule::ReloadBank(const std::string& bank) {
  if (LoadCount(bank) == 0) return;
  SoundEngine::UnloadBank(bank);
  ValidateBank(bank, SoundEngine::LoadBank(bank).result, AudioAction::Load, AudioTriggerSource::Code);
}

void AudioModule::RefreshAllBanks() {
  for (const std::string& bank : CountedBanks()) ReloadBank(bank);
}

void AudioModule::RefreshVoiceBanks() {
  const std::vector<std::string> banks = CountedBanks("Voice");
  for (const std::string& bank : banks) SoundEngine::UnloadBank(bank);
  for (const std::string& bank : banks) {
    ValidateBank(bank, SoundEngine::LoadBank(bank).result, AudioAction::Reload, AudioTriggerSource::Code);
  }
}

void AudioModule::OnHotUpdateFinished(const std::vector<std::string>& updated_files) {
  for (const std::string& file : updated_files) {
    // "Audio/English/Hit.bnk" reloads bank "Hit"; ReloadBank passes over a bank with no counted
    // load.
    if (file.ends_with(".bnk")) ReloadBank(std::filesystem::path(file).stem().string());
  }
}

void AudioModule::RefreshAudioAssetDependenceCnt(const AudioEventPtr& event, bool is_add) {
  if (!event) return;
  for (const AudioAssetPtr& file : event->m_assetList) {
    if (file->m_loadStatus != AudioAssetStatus::Memory) continue;
    if (is_add) {
      ++s_DicAudioAssetDependenceCnt[file];
    } else if (const auto counted = s_DicAudioAssetDependenceCnt.find(file);
               counted != s_DicAudioAssetDependenceCnt.end()) {
      // The entry stays at 0 instead of being erased, because the sweep looks for exactly that.
      counted->second = std::max(counted->second - 1, 0);
    }
  }
}

void AudioModule::UnloadRecords(const Callback<bool(const AudioAssetPtr&)>& chosen) {
  for (const auto& [path, file] : s_DicAudioAsset) {
    // The bank test also makes value() below valid, since GetOrCreateAudioAssetInfo leaves the
    // engine name out for media files only.
    if (!file->IsBank(AudioAssetStatus::Memory) || !chosen(file)) continue;
    UnloadBank(file->m_soundEngineName.value(), false, {}, {}, AudioTriggerSource::Code);
    file->m_loadStatus = AudioAssetStatus::Local;
  }
}

void AudioModule::UnLoadZeroDependenceAudioAsset() {
  UnloadRecords([this](const AudioAssetPtr& file) {
    const std::string& bank = file->m_soundEngineName.value();
    const auto counted = s_DicAudioAssetDependenceCnt.find(file);
    // A bank without an entry has had no play counted, for instance one loaded ahead of its first
    // play, and is kept.
    const bool unused = counted != s_DicAudioAssetDependenceCnt.end() && counted->second == 0;
    if (!unused || s_alwaysInMemoryBankHashSet.contains(bank)) return false;
    Verbose("卸载被引用计数为0的音频bank：{}", bank);
    return true;
  });
}

void AudioModule::UnLoadSkillAudioAsset() {
  // Play counts are not consulted here; the name and the always-in-memory set decide.
  UnloadRecords([this](const AudioAssetPtr& file) {
    const std::string& bank = file->m_soundEngineName.value();
    return Contains(bank, "Skill_") && !s_alwaysInMemoryBankHashSet.contains(bank);
  });
}

}  // namespace tarvex::presentation
