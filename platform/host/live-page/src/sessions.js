// Recording the page's controller into the host's session folder and playing
// a recorded session back, in the device library's session format. The host
// names new recordings and lists what the folder holds; the page only picks.
// The buttons show what the host answered, never what was asked.

export class Sessions {
  constructor({ record, list, replay, status }, send) {
    this.els = { record, list, replay, status };
    this.send = send;
    this.recording = false;
    record.addEventListener('click', () => send({ type: 'record', on: !this.recording }));
    replay.addEventListener('click', () => {
      if (!list.value) {
        this.say('no recorded session to play: record one first');
        return;
      }
      send({ type: 'replay', file: list.value });
    });
    this.showFiles([]);
  }

  // The link is up: ask what there is to play.
  connected() {
    this.send({ type: 'sessions' });
  }

  say(text) {
    this.els.status.textContent = text;
  }

  showFiles(files) {
    const { list, replay } = this.els;
    const chosen = list.value;
    const option = (value, text) => {
      const el = document.createElement('option');
      el.value = value;
      el.textContent = text;
      return el;
    };
    list.replaceChildren(...(files.length ? files.map((name) => option(name, name)) : [option('', 'no recordings yet')]));
    if (files.includes(chosen)) list.value = chosen;
    list.disabled = replay.disabled = files.length === 0;
  }

  // The host's answers: "sessions", "recording", "replaying".
  handlers() {
    return {
      sessions: (m) => this.showFiles(Array.isArray(m.files) ? m.files.filter((f) => typeof f === 'string') : []),
      recording: (m) => {
        this.recording = m.on === true;
        const { record } = this.els;
        record.setAttribute('aria-pressed', String(this.recording));
        record.textContent = this.recording ? 'Stop recording' : 'Record';
        this.say(this.recording ? `recording to ${m.file}` : `recorded ${m.file}`);
        if (!this.recording) this.send({ type: 'sessions' });
      },
      replaying: (m) => this.say(`playing ${m.file}`),
    };
  }
}
