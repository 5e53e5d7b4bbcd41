/*
 * Connects two settings buttons to the platform's file hand-over. Export saves the store and
 * offers its text at once. Import only asks for a file; Update watches for the picked one and
 * passes its text to ImportText, which replaces the progress and restarts the game. Refusals go to
 * the status line and to the log.
 */
#include "game/Progress/ProgressTransfer.h"

#include "engine/app/FileTransfer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"
#include "engine/ui/UI.h"

#include "game/Game/GameManager.h"
#include "game/Map/MapWidgets.h"
#include "game/Progress/ProgressFile.h"

using namespace engine;

void ProgressTransfer::AddButtons(Transform* panel)
{
    if (!FileTransfer::Available()) {
        return;
    }
    using W = MapWidgets;
    ProgressTransfer* transfer = nullptr;
    {
        ConstructionScope building;
        RectTransform* row = W::Element("ProgressTransfer", panel, {0.5f, 0}, {0, -110}, {820, 130});
        transfer = row->gameObject->AddComponent<ProgressTransfer>();
        // The click handlers hold a Ref and test it, so a press after the component is gone does
        // nothing.
        Ref<ProgressTransfer> target(transfer);
        struct Choice {
            const char* name;
            const char* key;
            float x;
            void (ProgressTransfer::*act)();
        };
        // The button centres lie 420 apart and each button is 380 wide, which leaves a gap of 40
        // between them.
        for (const Choice& choice : {Choice{"ExportButton", "export_progress", -210, &ProgressTransfer::Export},
                                     Choice{"ImportButton", "import_progress", 210, &ProgressTransfer::Import}}) {
            RectTransform* rect = W::Element(choice.name, row->transform, {0.5f, 0.5f}, {choice.x, 0}, {380, 110});
            // The method pointer is copied into the handler because the list of choices is gone by
            // the time a button is pressed.
            W::MakeButton(rect, Color::Hex("#3B6FB6"), [target, act = choice.act] {
                if (target) {
                    (target.Get()->*act)();
                }
            });
            W::Localized(W::Element("Label", rect->transform, {0.5f, 0.5f}, {}, {330, 84}), choice.key, 46);
        }
        RectTransform* line = W::Element("Status", row->transform, {0.5f, 0.5f}, {0, -100}, {820, 60});
        transfer->status = W::Label(line, "", 34);
    }
}

void ProgressTransfer::Export()
{
    KeyValueStore& store = GameManager::Store();
    // What waits unflushed (boost counts) belongs to the progress too.
    store.Save();
    // ProgressFile::Export sees committed values only, so the save has to come before it.
    FileTransfer::Offer(kFileName, ProgressFile::Export(store));
}

// Nothing is imported yet when this returns; the file arrives later through Update.
void ProgressTransfer::Import()
{
    FileTransfer::Ask();
}

void ProgressTransfer::Update()
{
    // Usually there is no file and the update ends here. Taking the path is what starts an import,
    // so it is handled in this same call.
    std::optional<std::string> path = FileTransfer::TakePicked();
    if (!path) {
        return;
    }
    Result<std::string> text = Assets::ReadRecordText(*path);
    if (!text) {
        if (status) {
            status->text = MapWidgets::Translate("import_refused") + ": " + text.Message();
        }
        Log::Error("Progress import: " + text.Message());
        return;
    }
    ImportText(*text);
}

bool ProgressTransfer::ImportText(const std::string& text)
{
    Result<void> imported = ProgressFile::Import(text, GameManager::Store());
    if (!imported) {
        // The status line may be missing, and then the log alone carries the fault.
        if (status) {
            status->text = MapWidgets::Translate("import_refused") + ": " + imported.Message();
        }
        Log::Error("Progress import: " + imported.Message());
        return false;
    }
    Log::Debug("Progress imported");
    // Every part of the game reads the progress when it starts: it starts again on the new one.
    FileTransfer::Restart();
    return true;
}
