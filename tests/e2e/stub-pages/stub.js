// Connects the bridge like the UI does and shows what the core answers.
(function () {
  const status = document.getElementById('status');
  if (!window.QWebChannel || !window.qt) {
    status.textContent = 'No bridge';
    return;
  }
  new QWebChannel(qt.webChannelTransport, (channel) => {
    const bridge = channel.objects.bridge;
    const pending = new Map();
    let next = 1;
    bridge.settled.connect((id, ok, text) => {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      (ok ? call.resolve : call.reject)(JSON.parse(text));
    });
    const invoke = (command, args = {}) =>
      new Promise((resolve, reject) => {
        const id = next++;
        pending.set(id, { resolve, reject });
        bridge.invoke(id, command, JSON.stringify(args));
      });
    window.stubInvoke = invoke;
    invoke('plugin:window|label').then((label) => {
      status.textContent = `Connected (${label})`;
      if (label !== 'main') return;
      invoke('list_tasks').then(
        (tasks) => {
          const list = document.getElementById('tasks');
          for (const task of tasks) {
            const item = document.createElement('li');
            item.textContent = task.title;
            list.appendChild(item);
          }
          status.textContent = `Connected (main): ${tasks.length} tasks`;
        },
        (error) => (status.textContent = `Connected (main): ${JSON.stringify(error)}`),
      );
    });
  });
})();
