// The quick entry window and the preferences dialog on the real program: the global chord
// summons the form with the keyboard focus in its title, saving writes the file and shows
// the task in the main window, and the dialog changes the vault and the chord.

import assert from "node:assert/strict";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, Session, artifactsDir, waitFor } from "./harness.js";
import { byTestId, click, pageScreenshot } from "./frame-support.js";

let session;
let app;
let profile;
let main;
let quick;

const tasksDir = () => join(profile.vault, "tasks");
const taskFiles = () => readdirSync(tasksDir()).sort();
const visible = async () =>
  (await app.invoke("quick-pane", "plugin:window|is_visible")).value;
const press = (chord) => session.x("xdotool", "key", "--clearmodifiers", chord);
const titleValue = () => quick.$eval(byTestId("entry-title"), (e) => e.value);
const titleFocused = () =>
  quick.evaluate(
    () => document.activeElement?.getAttribute("data-testid") === "entry-title",
  );
const preferencesFile = () =>
  JSON.parse(readFileSync(join(profile.appData, "preferences.json"), "utf8"));

async function mainWindowId() {
  const [id] = await waitFor("the main window", () =>
    app.windowId("Pellix Desktop"),
  );
  return id;
}

/** Gives the main window the focus, then summons the form with the chord. */
async function summon(chord = "ctrl+shift+period") {
  await session.x("xdotool", "windowactivate", "--sync", await mainWindowId());
  assert.equal(await visible(), false);
  await press(chord);
  await waitFor("the quick entry window shown", visible);
  await waitFor("the title field focused", titleFocused);
}

async function dismissed() {
  await waitFor(
    "the quick entry window hidden",
    async () => !(await visible()),
  );
}

async function chord(page, modifiers, key) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of [...modifiers].reverse())
    await page.keyboard.up(modifier);
}

before(async () => {
  session = await Session.start();
  profile = session.newProfile();
  session.writePreferences(profile, {
    tasksDir: join(profile.vault, "tasks"),
    projectsDir: join(profile.vault, "projects"),
    areasDir: join(profile.vault, "areas"),
  });
  app = new App(session, profile);
  await app.start();
  main = app.pages.main;
  quick = app.pages["quick-pane"];
  await app.waitForLog(
    "Registered quick pane shortcut: CommandOrControl+Shift+.",
  );
  await click(main, "nav-inbox");
});

after(async () => {
  await app?.stop();
  await session?.stop();
});

describe("quick entry", () => {
  test("the chord opens the form over the main window and typing goes into the title", async () => {
    await summon();
    // Typed through the X server: the keys go wherever the window manager put the focus.
    await session.x("xdotool", "type", "--delay", "20", "Typed at once");
    await waitFor(
      "the typed title",
      async () => (await titleValue()) === "Typed at once",
    );
    await press("Escape");
    await dismissed();
  });

  test("a title and a project saved with Ctrl+Enter make a file and show in the main window", async () => {
    const before = taskFiles();
    await summon();
    await quick.type(byTestId("entry-title"), "Order new toner");
    await click(quick, "entry-project");
    await quick.keyboard.type("Report");
    await quick.keyboard.press("Enter");
    await waitFor("the project chosen", () =>
      quick.$eval(
        byTestId("entry-project"),
        (e) => e.getAttribute("data-value") !== null,
      ),
    );
    await chord(quick, ["Control"], "Enter");
    await dismissed();

    const added = taskFiles().filter((name) => !before.includes(name));
    assert.equal(added.length, 1, `new files: ${added}`);
    const text = readFileSync(join(tasksDir(), added[0]), "utf8");
    assert.match(text, /^title: Order new toner$/m);
    assert.match(text, /\[\[Reporting\]\]/);
    const events = await app.events("main");
    assert.ok(
      events.some(
        (e) =>
          e.name === "task-created" && e.payload.title === "Order new toner",
      ),
    );
    await waitFor("the task in the inbox", () =>
      main.evaluate(() =>
        [...document.querySelectorAll('[data-testid="task-row"]')].some((row) =>
          row.textContent.includes("Order new toner"),
        ),
      ),
    );
  });

  test("a reminder set in the form is written with the new task", async () => {
    const before = taskFiles();
    await summon();
    await quick.type(byTestId("entry-title"), "Renew the passport");
    await click(quick, "entry-remind");
    await quick.waitForSelector(byTestId("remind-time"), { visible: true });
    await quick.$eval(byTestId("remind-time"), (field) => {
      const setValue = Object.getOwnPropertyDescriptor(
        HTMLInputElement.prototype,
        "value",
      ).set;
      setValue.call(field, "07:45");
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await pageScreenshot(quick, "quick-entry-remind");
    await quick.type(byTestId("date-picker-input"), "tomorrow");
    await quick.keyboard.press("Enter");
    await waitFor("the chip to name the reminder", () =>
      quick.$eval(byTestId("entry-remind"), (chip) =>
        chip.getAttribute("aria-label").startsWith("Remind: "),
      ),
    );
    await chord(quick, ["Control"], "Enter");
    await dismissed();

    const added = taskFiles().filter((name) => !before.includes(name));
    assert.equal(added.length, 1, `new files: ${added}`);
    const tomorrow = new Date();
    tomorrow.setDate(tomorrow.getDate() + 1);
    const day = [
      tomorrow.getFullYear(),
      String(tomorrow.getMonth() + 1).padStart(2, "0"),
      String(tomorrow.getDate()).padStart(2, "0"),
    ].join("-");
    assert.match(
      readFileSync(join(tasksDir(), added[0]), "utf8"),
      new RegExp(`^reminder: ${day}T07:45$`, "m"),
    );
  });

  test("notes become the body of the new file", async () => {
    const before = taskFiles();
    await summon();
    await quick.type(byTestId("entry-title"), "Plan the offsite");
    await chord(quick, ["Control", "Shift"], "Enter");
    await quick.waitForSelector(byTestId("entry-notes"), { visible: true });
    await waitFor("the notes focused", () =>
      quick.evaluate(
        () =>
          document.activeElement?.getAttribute("data-testid") === "entry-notes",
      ),
    );
    await quick.keyboard.type("Book the room\nOrder lunch");
    await chord(quick, ["Control"], "Enter");
    await dismissed();
    const [added] = taskFiles().filter((name) => !before.includes(name));
    await waitFor("the body written", () =>
      readFileSync(join(tasksDir(), added), "utf8").endsWith(
        "---\nBook the room\nOrder lunch\n",
      ),
    );
  });

  test("Escape with a picker open closes only the picker", async () => {
    await summon();
    await click(quick, "entry-due");
    const popup = () =>
      quick.evaluate(() => document.querySelector('[role="dialog"]') !== null);
    await waitFor("the due picker open", popup);
    await quick.keyboard.press("Escape");
    await waitFor("the due picker closed", async () => !(await popup()));
    assert.equal(await visible(), true);
    await quick.keyboard.press("Escape");
    await dismissed();
  });

  test("without a compositor the window is the card and grows to hold an open picker", async () => {
    await summon();
    const windowHeight = async () =>
      (await app.invoke("quick-pane", "plugin:window|inner_size")).value.height;
    const cardBottom = () =>
      quick.evaluate(() =>
        Math.ceil(
          document.querySelector(".quick-entry-card").getBoundingClientRect()
            .bottom,
        ),
      );
    await waitFor(
      "the window as tall as the card",
      async () => (await windowHeight()) === (await cardBottom()),
    );
    const closed = await windowHeight();
    // Each picker opens downwards, below its button as over a compositor, and the window
    // holds all of it.
    for (const picker of ["entry-due", "entry-project"]) {
      await click(quick, picker);
      const placement = () =>
        quick.evaluate((selector) => {
          const popup = document.querySelector(
            "[data-radix-popper-content-wrapper]",
          );
          const box = popup?.getBoundingClientRect();
          const button = document.querySelector(selector).getBoundingClientRect();
          return box && box.height > 0
            ? { top: box.top, bottom: Math.ceil(box.bottom), below: button.bottom }
            : null;
        }, byTestId(picker));
      await waitFor(`the ${picker} picker below its button, inside the window`, async () => {
        const popup = await placement();
        return (
          popup !== null &&
          popup.top >= popup.below &&
          popup.bottom > closed &&
          popup.bottom <= (await windowHeight())
        );
      });
      await quick.keyboard.press("Escape");
      await waitFor(
        "the window back to the card",
        async () => (await windowHeight()) === closed,
      );
    }
    await quick.keyboard.press("Escape");
    await dismissed();
  });

  test("a click outside hides the form and the next one starts empty", async () => {
    await summon();
    await quick.type(byTestId("entry-title"), "Half a thought");
    // The main window (1000x700) shows left of the quick entry window (800x700), both
    // centred on the 1920x1080 screen.
    await session.x(
      "xdotool",
      "mousemove",
      "--sync",
      "500",
      "500",
      "click",
      "1",
    );
    await dismissed();
    await summon();
    assert.equal(await titleValue(), "");
    assert.equal(
      await quick.$eval(byTestId("status-picker"), (e) =>
        e.getAttribute("data-status"),
      ),
      "inbox",
    );
    await press("Escape");
    await dismissed();
  });
});

describe("preferences", () => {
  const triggered = () =>
    app.log.split("Quick pane shortcut triggered").length - 1;
  const initialisations = () =>
    app.log.split("Initializing vault with config").length - 1;

  async function openSection(section) {
    await main.bringToFront();
    if (!(await main.$(byTestId("preferences-dialog"))))
      await chord(main, ["Control"], "Comma");
    await click(main, `preferences-nav-${section}`);
  }

  async function record(modifiers, key) {
    await click(main, "shortcut-recorder");
    await main.waitForSelector(
      '[data-testid="shortcut-recorder"][data-recording]',
    );
    await chord(main, modifiers, key);
  }

  test("a recorded chord works at once and the old one no more", async () => {
    await openSection("quickEntry");
    await record(["Control", "Alt"], "Space");
    await waitFor(
      "the chord stored",
      () => preferencesFile().quickPaneShortcut === "CmdOrCtrl+Alt+Space",
    );
    await waitFor(
      "the recorder showing it",
      async () =>
        (await main.$eval(
          byTestId("shortcut-recorder"),
          (e) => e.textContent,
        )) === "Ctrl+Alt+Space",
    );

    // The X server delivers the two presses in order: had the old chord still toggled
    // the window, the new one would hide it again.
    const before = triggered();
    await press("ctrl+shift+period");
    await press("ctrl+alt+space");
    await waitFor("the quick entry window shown by the new chord", visible);
    assert.equal(triggered(), before + 1);
    await waitFor("the title field focused", titleFocused);
    await press("Escape");
    await dismissed();
  });

  test("a chord another program holds is refused and the old one keeps working", async () => {
    await openSection("quickEntry");
    // The window manager holds Ctrl+Alt+Left for switching desktops.
    await record(["Control", "Alt"], "ArrowLeft");
    await waitFor("the refusal shown", () =>
      main.evaluate(() =>
        document.body.textContent.includes("Failed to register shortcut"),
      ),
    );
    assert.equal(preferencesFile().quickPaneShortcut, "CmdOrCtrl+Alt+Space");
    await main.keyboard.press("Escape");
    await press("ctrl+alt+space");
    await waitFor("the quick entry window shown by the kept chord", visible);
    await press("Escape");
    await dismissed();
  });

  test("choosing three folders loads the new vault into the views", async () => {
    const root = join(profile.home, "second");
    for (const name of ["tasks", "projects", "areas"])
      mkdirSync(join(root, name), { recursive: true });
    writeFileSync(
      join(root, "tasks", "water-plants.md"),
      "---\ntitle: Water the plants\nstatus: inbox\n---\n",
    );
    await openSection("vault");
    const before = initialisations();
    for (const [field, label, name] of [
      ["tasksDir", "Tasks Directory", "tasks"],
      ["areasDir", "Areas Directory", "areas"],
      ["projectsDir", "Projects Directory", "projects"],
    ]) {
      await waitFor(`${field} choosable`, () =>
        main.$eval(byTestId(`directory-${field}-choose`), (e) => !e.disabled),
      );
      // The folder dialog is modal: the click must not wait for the page's answer.
      await main.evaluate(
        (selector) => setTimeout(() => document.querySelector(selector).click(), 0),
        byTestId(`directory-${field}-choose`),
      );
      const [dialog] = await waitFor(`the ${label} folder dialog`, () =>
        app.windowId(label),
      );
      await session.x("xdotool", "windowactivate", "--sync", dialog);
      await session.x("xdotool", "type", "--delay", "10", join(root, name));
      await session.x("xdotool", "key", "Return");
      await waitFor(
        `${field} stored`,
        () => preferencesFile()[field] === join(root, name),
      );
    }
    // Each choice over a complete vault loads it again; the last one names all three.
    await app.waitForLog(
      `tasks=${join(root, "tasks")}, projects=${join(root, "projects")}, areas=${join(root, "areas")}`,
    );
    assert.ok(initialisations() > before);
    await main.keyboard.press("Escape");
    await click(main, "nav-inbox");
    await waitFor("the new vault in the inbox", () =>
      main.evaluate(() =>
        [...document.querySelectorAll('[data-testid="task-row"]')].some((row) =>
          row.textContent.includes("Water the plants"),
        ),
      ),
    );
  });

  test("the same ignore patterns in another order save without loading the vault again", async () => {
    await openSection("vault");
    for (const pattern of ["*.tmp", "draft-*"]) {
      await main.type(byTestId("ignore-input"), pattern);
      await main.keyboard.press("Enter");
      await waitFor(`${pattern} stored`, () =>
        (preferencesFile().ignore ?? []).includes(pattern),
      );
    }
    await waitFor("the vault idle", async () =>
      main.$eval(byTestId("ignore-input"), (e) => !e.disabled),
    );
    const stored = preferencesFile();
    writeFileSync(
      join(profile.home, ".pellix.json"),
      JSON.stringify({
        tasksDir: stored.tasksDir,
        areasDir: stored.areasDir,
        projectsDir: stored.projectsDir,
        ignore: ["draft-*", "*.tmp"],
      }),
    );
    const before = initialisations();
    await click(main, "read-cli-config");
    await waitFor(
      "the import saved",
      () => preferencesFile().ignore?.[0] === "draft-*",
    );
    await waitFor("the import reported", () =>
      main.evaluate(() =>
        document.body.textContent.includes("Settings imported from CLI config"),
      ),
    );
    assert.equal(initialisations(), before);
    await main.keyboard.press("Escape");
  });
});

/** The chord the preferences hold now (the preferences tests change it), for xdotool. */
function storedChord() {
  const stored = preferencesFile().quickPaneShortcut ?? 'CmdOrCtrl+Shift+.';
  const keys = { CmdOrCtrl: 'ctrl', '.': 'period' };
  return stored
    .split('+')
    .map((part) => keys[part] ?? part.toLowerCase())
    .join('+');
}

/** Where screenshots go when asked for: they cost a minute, so CI leaves them out. */
const shotsDir = process.env.PELLIX_QUICK_SHOTS;

/** Chooses the theme in the preferences; the quick entry window follows it. */
async function chooseTheme(theme) {
  await main.bringToFront();
  if (!(await main.$(byTestId("preferences-dialog"))))
    await chord(main, ["Control"], "Comma");
  await click(main, "preferences-nav-general");
  await main.select(byTestId("theme-select"), theme);
}

/** The screen around the centred 1000x700 main window, where both windows show. */
async function shot(name) {
  // Not halfway through the card's fade-in.
  await quick.evaluate(() =>
    Promise.all(document.getAnimations().map((animation) => animation.finished)),
  );
  await session.x(
    "import",
    "-window",
    "root",
    "-crop",
    "1100x800+410+140",
    "+repage",
    join(shotsDir, `${name}.png`),
  );
}

/** Runs a body in both themes, without and with a compositing manager. */
async function everyLook(body) {
  for (const composited of [false, true]) {
    const stopCompositor = composited ? await session.startCompositor() : null;
    try {
      for (const theme of ["light", "dark"])
        await body(`${theme}-${composited ? "composited" : "opaque"}`, theme);
    } finally {
      await stopCompositor?.();
    }
  }
}

describe("screenshots", { skip: !shotsDir && "PELLIX_QUICK_SHOTS is not set" }, () => {
  test("the quick entry form and every preferences section", async () => {
    mkdirSync(shotsDir, { recursive: true });
    await everyLook(async (look, theme) => {
      await chooseTheme(theme);
      for (const section of ["general", "vault", "quickEntry", "advanced"]) {
        await click(main, `preferences-nav-${section}`);
        await shot(`preferences-${section}-${look}`);
      }
      await main.keyboard.press("Escape");

      await summon(storedChord());
      await shot(`quick-entry-empty-${look}`);
      await quick.type(byTestId("entry-title"), "Draft the quarterly report");
      await chord(quick, ["Control", "Shift"], "Enter");
      await waitFor("the notes focused", () =>
        quick.evaluate(
          () =>
            document.activeElement?.getAttribute("data-testid") ===
            "entry-notes",
        ),
      );
      await quick.keyboard.type("Numbers from finance first.");
      await chord(quick, ["Control"], "T");
      await shot(`quick-entry-filled-${look}`);
      await click(quick, "entry-project");
      await quick.waitForSelector('[role="listbox"], [role="dialog"]');
      await shot(`quick-entry-picker-${look}`);
      await press("Escape");
      await press("Escape");
      await dismissed();
    });
  });
});

// Last in the file: the failed form stays failed until the page loads again.
describe("a form that cannot be drawn", () => {
  test("shows the notice, sized to it, and Escape still closes the window", async () => {
    await summon(storedChord());
    // A title the page cannot handle stands for any fault while drawing the form.
    await quick.evaluate(() => {
      const trim = String.prototype.trim;
      String.prototype.trim = function () {
        if (String(this) === "Break the form") throw new Error("drawn to fail");
        return trim.call(this);
      };
    });
    await quick.type(byTestId("entry-title"), "Break the form");
    await quick.waitForSelector(byTestId("quick-entry-failure"));
    await waitFor("the window as tall as the notice", async () => {
      const height = (await app.invoke("quick-pane", "plugin:window|inner_size"))
        .value.height;
      const notice = await quick.$eval(byTestId("quick-entry-failure"), (e) =>
        Math.ceil(e.getBoundingClientRect().bottom),
      );
      return height === notice;
    });
    await press("Escape");
    await dismissed();

    if (!shotsDir) return;
    await everyLook(async (look, theme) => {
      await chooseTheme(theme);
      await main.keyboard.press("Escape");
      await session.x("xdotool", "windowactivate", "--sync", await mainWindowId());
      await press(storedChord());
      await waitFor("the notice shown", visible);
      await shot(`quick-entry-failure-${look}`);
      await press("Escape");
      await dismissed();
    });
  });
});
