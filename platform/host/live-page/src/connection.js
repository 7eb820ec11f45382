// The page's one WebSocket to dvhost, beside the page under the same token:
// /TOKEN/ -> /TOKEN/ws. Messages are JSON text frames both ways.

const kRetryMs = 2000;

export function socketUrl(location) {
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  const folder = location.pathname.replace(/[^/]*$/, '');
  return `${scheme}//${location.host}${folder}ws`;
}

export class Connection {
  // onMessage(message) gets each parsed message; onStatus(text, connected) what the link is doing.
  constructor(url, { onMessage, onStatus }) {
    this.url = url;
    this.onMessage = onMessage;
    this.onStatus = onStatus;
    this.socket = null;
    this.open();
  }

  open() {
    this.onStatus(`connecting to ${this.url}`, false);
    const socket = new WebSocket(this.url);
    this.socket = socket;
    socket.addEventListener('open', () => this.onStatus('live', true));
    socket.addEventListener('message', (e) => {
      let message;
      try {
        message = JSON.parse(e.data);
      } catch {
        this.onStatus('the host sent a message that is not JSON; ignored', true);
        return;
      }
      this.onMessage(message);
    });
    socket.addEventListener('close', (e) => {
      if (this.socket !== socket) return;
      const why = e.reason ? `: ${e.reason}` : '';
      this.onStatus(`disconnected (code ${e.code}${why}); retrying`, false);
      setTimeout(() => this.open(), kRetryMs);
    });
  }

  // False when the link is down: the message is dropped, as a controller
  // unplugged mid-gesture loses its motion.
  send(message) {
    if (this.socket?.readyState !== WebSocket.OPEN) return false;
    this.socket.send(JSON.stringify(message));
    return true;
  }
}
